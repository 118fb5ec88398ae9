// Launch to the first splash frame, headless on the desktop profile (scale
// factor 2), with the real catalogues and a player record from an earlier run
// (so no first-launch benchmark). Five launches in one process; prints the
// median against the one-second target.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "assets/Assets.h"
#include "core/Quorvale.h"
#include "core/QuorvaleRoot.h"
#include "framework/consts/QuorvaleConsts.h"
#include "platform/anim/Juggler.h"
#include "platform/app/Runtime.h"
#include "platform/storage/LocalStore.h"
#include "splash/model/SplashModel.h"
#include "support/SeededRecord.h"

namespace {

// Seconds from the runtime's creation to the end of the first frame that shows the splash.
double launchOnce(long* frames) {
    auto dir = testsupport::seededDataHome("startup", 0, 700);
    auto start = std::chrono::steady_clock::now();
    double seconds = -1;
    {
        platform::RuntimeOptions options;
        options.frames = 100000;  // fixed 1/60 s steps
        platform::Runtime runtime(options);
        if (!runtime.init()) {
            std::fprintf(stderr, "startup: %s\n", runtime.error().c_str());
            return -1;
        }
        QuorvaleConsts::initialise();
        auto app = platform::make<Quorvale>(&runtime);
        runtime.overlay()->addChild(app);
        app->launch();
        auto onSplash = [&] {
            auto* root = app->quorvaleRoot();
            return root && std::dynamic_pointer_cast<SplashModel>(root->currentModel()) != nullptr;
        };
        while (!onSplash() && runtime.frameCount() < 1000) runtime.step();
        runtime.step();  // the splash's first frame, drawn
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        *frames = runtime.frameCount();
        if (!onSplash()) seconds = -1;
        app->dispose();
    }
    Assets::MANAGER.purge();
    platform::Juggler::main().purge();
    platform::LocalStore::forgetOpenStores();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return seconds;
}

}  // namespace

int main() {
    std::vector<double> runs;
    long frames = 0;
    for (int i = 0; i < 5; ++i) {
        double s = launchOnce(&frames);
        if (s < 0) {
            std::fprintf(stderr, "startup: the splash was not reached\n");
            return 1;
        }
        runs.push_back(s);
    }
    std::sort(runs.begin(), runs.end());
    double median = runs[2];
    std::printf(
        "launch to first splash frame (factor 2, headless): median %.3f s over 5 runs "
        "(min %.3f, max %.3f), %ld frames\n",
        median, runs.front(), runs.back(), frames);
    std::printf("against the 1 s target: %.2f of it\n", median / 1.0);
    return 0;
}

// What multisampling costs the software renderer: the splash drawn headless for
// 240 frames with the context made without samples (as the game makes it on
// llvmpipe) and with 4 samples asked for anyway, on the desktop and the tablet
// profile. Prints the frame medians and p99s (GPU work finished in each frame),
// the ratio of the two, and the peak RSS after each run.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "core/Quorvale.h"
#include "core/QuorvaleRoot.h"
#include "framework/consts/QuorvaleConsts.h"
#include "platform/anim/Juggler.h"
#include "platform/app/Runtime.h"
#include "platform/render/GLContext.h"
#include "platform/storage/LocalStore.h"
#include "splash/model/SplashModel.h"
#include "support/SeededRecord.h"

namespace {

long peakRssKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

struct Figures {
    double median = -1, p99 = -1;
    int samples = 0;
    long peakKiB = 0;
};

Figures splashFrames(const std::string& device, bool multisample) {
    Figures out;
    auto dir = testsupport::seededDataHome("msaa", 0, 700);
    {
        platform::RuntimeOptions options;
        options.frames = 100000;
        options.device = device;
        options.multisampleInSoftware = multisample;
        platform::Runtime runtime(options);
        if (!runtime.init()) {
            std::fprintf(stderr, "multisample: %s\n", runtime.error().c_str());
            return out;
        }
        out.samples = runtime.context()->samples();
        QuorvaleConsts::initialise();
        auto app = platform::make<Quorvale>(&runtime);
        runtime.overlay()->addChild(app);
        app->launch();
        auto onSplash = [&] {
            auto* root = app->quorvaleRoot();
            return root && std::dynamic_pointer_cast<SplashModel>(root->currentModel()) != nullptr;
        };
        while (!onSplash() && runtime.frameCount() < 1000) runtime.step();
        for (int i = 0; i < 30; ++i) runtime.step();  // the first uploads and compiles are not the figure
        std::vector<double> frames;
        for (int i = 0; i < 240; ++i) {
            auto start = std::chrono::steady_clock::now();
            runtime.step();
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(frames.begin(), frames.end());
        out.median = frames[frames.size() / 2];
        out.p99 = frames[frames.size() * 99 / 100];
        out.peakKiB = peakRssKiB();
        app->dispose();
    }
    Assets::MANAGER.purge();
    platform::Juggler::main().purge();
    platform::LocalStore::forgetOpenStores();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return out;
}

}  // namespace

int main() {
    for (const char* device : {"desktop", "tablet-2048x1536-ios"}) {
        Figures off = splashFrames(device, false);
        Figures on = splashFrames(device, true);
        if (off.median < 0 || on.median < 0) return 1;
        std::printf("splash on %s, no samples: median %.2f ms, p99 %.2f ms, peak RSS %ld MiB\n", device,
                    off.median, off.p99, off.peakKiB / 1024);
        std::printf("splash on %s, %d samples: median %.2f ms, p99 %.2f ms, peak RSS %ld MiB\n", device,
                    on.samples, on.median, on.p99, on.peakKiB / 1024);
        std::printf("without samples against with: %.2f of the median, %.2f of the p99\n",
                    off.median / on.median, off.p99 / on.p99);
    }
    return 0;
}

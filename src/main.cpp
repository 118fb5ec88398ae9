#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/Quorvale.h"
#include "framework/consts/QuorvaleConsts.h"
#include "platform/app/AppIdentity.h"
#include "platform/app/Runtime.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Stage.h"

namespace {

// A wrong assets directory would otherwise give a screenful of missing files, a splash without
// its pictures and a record written as if the launch had gone well; it is checked before any of
// that, and a directory without the generated folders counts as wrong too.
bool assetsDirectoryFound() {
    const std::filesystem::path root = platform::AssetManager::defaultRoot();
    std::error_code ec;
    for (const char* folder : {"atlases", "sounds", "scores", "fonts"}) {
        if (!std::filesystem::is_directory(root / folder, ec)) {
            std::fprintf(stderr, "%s: no game assets in %s (set %s to the generated assets directory)\n",
                         platform::kAppIdentity.name, root.string().c_str(),
                         platform::kAppIdentity.assetsVariable);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = platform::RuntimeOptions::parse(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "%s: %s\n", platform::kAppIdentity.name, error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(platform::RuntimeOptions::usage().c_str(), stdout);
        return 0;
    }
    if (!assetsDirectoryFound()) return 1;
    platform::Runtime runtime(*options);
    // Declared after the runtime, so it goes first: it unsubscribes from the runtime.
    std::shared_ptr<Quorvale> app;
    return runtime.run([&app](platform::Runtime& rt) {
        // The desktop flag is read from the device the profile describes.
        QuorvaleConsts::initialise();
        app = platform::make<Quorvale>(&rt);
        rt.overlay()->addChild(app);
        app->launch();
    });
}

#include <cstdio>
#include <memory>

#include "core/Quorvale.h"
#include "framework/consts/QuorvaleConsts.h"
#include "platform/app/Runtime.h"
#include "platform/display/Stage.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = platform::RuntimeOptions::parse(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "brisolen: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(platform::RuntimeOptions::usage().c_str(), stdout);
        return 0;
    }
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

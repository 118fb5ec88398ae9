#include <cstdio>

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
    return runtime.run([](platform::Runtime& rt) { rt.stage()->setColor(0x1B2838); });
}

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The binary's command line. Every option is for headless runs and testing
// except --device, which picks the screen and platform the game sees.
struct RuntimeOptions {
    long frames = -1;                // --frames N: stop after N frames (-1: run until closed)
    std::string screenshot;          // --screenshot FILE: the last frame as PNG
    std::string input;               // --input FILE: timed keys and touches (InputScript)
    std::string device = "desktop";  // --device NAME
    bool realtime = false;           // --realtime: real clock even with --frames or --input
    bool help = false;               // --help
    // Not on the command line: benchmarks set it to weigh multisampling on a software renderer.
    bool multisampleInSoftware = false;

    // Frames advance by a fixed 1/60 s when the run is scripted, so that it is
    // the same on every machine.
    bool fixedStep() const { return !realtime && (frames >= 0 || !input.empty()); }

    // Nothing (and one line in error) on an unknown option or a bad value.
    static std::optional<RuntimeOptions> parse(const std::vector<std::string>& args, std::string* error);
    static std::optional<RuntimeOptions> parse(int argc, char** argv, std::string* error);
    static std::string usage();
};

}  // namespace platform

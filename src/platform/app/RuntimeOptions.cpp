/*
 * Turns the command line into a RuntimeOptions value and supplies the help text. The argc form
 * drops the program name and hands over to the vector form, which walks the arguments once and
 * gives up at the first bad one with a message instead of a partial result. Device names are
 * checked against DeviceProfile, which also supplies the names in the help text.
 */
#include "platform/app/RuntimeOptions.h"

#include <charconv>

#include "platform/app/DeviceProfile.h"

namespace platform {

std::optional<RuntimeOptions> RuntimeOptions::parse(const std::vector<std::string>& args,
                                                    std::string* error) {
    RuntimeOptions o;
    auto fail = [&](const std::string& message) -> std::optional<RuntimeOptions> {
        if (error) *error = message;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the option's value and moves i onto it, so the loop does not
        // read it as an option. A missing or empty argument gives false and leaves i alone.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--frames") {
            if (!value(v)) return fail("--frames needs a number of frames");
            const char* end = v.data() + v.size();
            auto [ptr, ec] = std::from_chars(v.data(), end, o.frames);
            // The whole text must be a number: with 12x from_chars stops at the x, so ptr falls
            // short of end, and a value too large for a long sets ec. Zero passes, -5 does not.
            if (ec != std::errc() || ptr != end || o.frames < 0)
                return fail("--frames needs a number from 0, not '" + v + "'");
        } else if (arg == "--screenshot") {
            if (!value(o.screenshot)) return fail("--screenshot needs a file name");
        } else if (arg == "--input") {
            if (!value(o.input)) return fail("--input needs a file name");
        } else if (arg == "--device") {
            if (!value(o.device)) return fail("--device needs a name: " + DeviceProfile::names());
            if (DeviceProfile::find(o.device) == nullptr) {
                return fail("unknown device '" + o.device + "'; known: " + DeviceProfile::names());
            }
        } else if (arg == "--realtime") {
            o.realtime = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else {
            return fail("unknown option '" + arg + "' (--help lists the options)");
        }
    }
    return o;
}

std::optional<RuntimeOptions> RuntimeOptions::parse(int argc, char** argv, std::string* error) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args, error);
}

std::string RuntimeOptions::usage() {
    return "usage: brisolen [options]\n"
           "  --device NAME      run as this device: " +
           DeviceProfile::names() +
           "\n"
           "  --frames N         stop after N frames\n"
           "  --screenshot FILE  write the last frame to FILE as PNG\n"
           "  --input FILE       replay the timed keys and touches in FILE\n"
           "  --realtime         keep the real clock with --frames or --input (else 1/60 s a frame)\n";
}

}  // namespace platform

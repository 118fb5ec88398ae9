// The input-script parser: any text gives actions in frame order within the
// frame bound, each handed out once, and short messages for its bad lines.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (silenceLogs(), true);
    (void)quiet;
    std::vector<std::string> errors;
    platform::InputScript script =
        platform::InputScript::parse(std::string_view(reinterpret_cast<const char*>(data), size), &errors);
    std::size_t handed = 0;
    long previous = 0;
    for (const platform::InputAction& action : script.actions()) {
        if (action.frame < previous || action.frame < 0 ||
            action.frame > platform::InputScript::MAX_FRAME + 1)
            std::abort();
        previous = action.frame;
    }
    // A bad line is told with a short quote of it, however long the line.
    for (const std::string& error : errors)
        if (error.size() > 200) std::abort();
    for (const platform::InputAction& action : script.actions()) handed += script.take(action.frame).size();
    if (handed != script.actions().size() || !script.finished()) std::abort();
    return 0;
}

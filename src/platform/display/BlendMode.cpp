/*
 * Maps blend modes to and from lower-case names through two separate lists, so a new mode needs an
 * entry in both.
 */
#include "platform/display/BlendMode.h"

namespace platform {

// The match is exact and case-sensitive: "Add" falls through to Normal, as "normal" itself does.
BlendMode blendModeFromName(const std::string& name) {
    if (name == "auto") return BlendMode::Auto;
    if (name == "add") return BlendMode::Add;
    if (name == "multiply") return BlendMode::Multiply;
    if (name == "screen") return BlendMode::Screen;
    if (name == "erase") return BlendMode::Erase;
    if (name == "none") return BlendMode::None;
    return BlendMode::Normal;
}

const char* blendModeName(BlendMode mode) {
    switch (mode) {
        case BlendMode::Auto:
            return "auto";
        case BlendMode::Normal:
            return "normal";
        case BlendMode::Add:
            return "add";
        case BlendMode::Multiply:
            return "multiply";
        case BlendMode::Screen:
            return "screen";
        case BlendMode::Erase:
            return "erase";
        case BlendMode::None:
            return "none";
    }
    // Reached only by a value outside the enum, so callers still get a valid string.
    return "normal";
}

}  // namespace platform

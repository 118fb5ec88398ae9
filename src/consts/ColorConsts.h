#pragma once

#include <cstdint>

// The game's palette, 0xRRGGBB. Drawing code writes the values as literals;
// this is the list to keep them in tune with.
struct ColorConsts {
    static constexpr std::uint32_t LIGHT = 0xE4DEC0;
    static constexpr std::uint32_t DARK = 0x14263B;
    static constexpr std::uint32_t SHADOW_LIGHT = 0xADAE9A;
    static constexpr std::uint32_t SHADOW_DARK = 0x68685C;
    static constexpr std::uint32_t WHITE = 0xF7F8DB;
    static constexpr std::uint32_t PEACH = 0xDE9F9A;
    static constexpr std::uint32_t FUCIA_RED = 0xCF5D7D;
    static constexpr std::uint32_t AQUA = 0x5BB68F;
    static constexpr std::uint32_t NAVY = 0x356878;
    static constexpr std::uint32_t ORANGE = 0xFF9748;
    static constexpr std::uint32_t FUCIA_BRIGHT = 0xD05E7E;
    static constexpr std::uint32_t YELLOW = 0xFCF49A;
    static constexpr std::uint32_t YELLOW_OVERLAY = 0xFFFBCC;
    static constexpr std::uint32_t LIGHT_TEXT = 0xF7F8DB;
    static constexpr std::uint32_t RED_TEXT = 0xCC6600;
};

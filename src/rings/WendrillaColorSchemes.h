/*
 * Fixed palettes for the rings. WendrillaData copies them into a list, picks one, and colours ring
 * i with entry i modulo the palette's size, so a short palette repeats. A palette must therefore
 * never be empty.
 */
#pragma once

#include <cstdint>
#include <vector>

// The rings' colour schemes, each used in this order from the innermost ring
// outwards, and the edge-line colours.
class WendrillaColorSchemes {
public:
    using Scheme = std::vector<std::uint32_t>;

    // Three colours over fourteen rings run through four times, and the last two rings take the
    // first two again.
    static inline const Scheme CIRCUS{0x5ECDBC, 0xFFC412, 0xE5144E};
    static inline const Scheme RAINY_DAY{0x4A8F73, 0x67A178, 0x83B180, 0xB5CD8F, 0x6EAD92,
                                         0x4C9294, 0x72B5C5, 0x83C4D6, 0xC8F2E8, 0xCBD8AC,
                                         0xF6F6F6, 0xCFE0C0, 0xC3D05A, 0xDFED74, 0x8BB012};
    static inline const Scheme PALE_FLOWER{0xD7B5C6, 0xE0F3F1, 0xEEE9E3, 0xF0D3CD, 0xB0E2E3};
    static inline const Scheme SEVENTIES{0xBD200F, 0xDC602A, 0xEBCD51, 0xFCEE96,
                                         0xEAE9CD, 0xC0D0CD, 0x8AB5BB, 0x4691A4};
    static inline const Scheme SEPIA_SUMMER{0x176A78, 0x12BD91, 0x6EF3C8, 0xF4FAD8,
                                            0xFBE8BE, 0xE99B97, 0xE14B78};
    static inline const Scheme VINTAGE{0xFCB4B5, 0xB9D0C6, 0x5D564C, 0xFDF8F4};

    // Every ring's edge lines take LINE_COLOR_3, whichever palette is picked.
    static constexpr std::uint32_t LINE_COLOR_1 = 0xE0DDDC;
    static constexpr std::uint32_t LINE_COLOR_2 = 0xCDDABE;
    static constexpr std::uint32_t LINE_COLOR_3 = 0xE7E4DF;
};

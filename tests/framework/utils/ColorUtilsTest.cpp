/*
 * Pins down the channel arithmetic of ColorUtils and the matrices its filter builders return.
 * Integer colours are packed with blue in the lowest byte, and the expected values fix where
 * fractions are rounded, where they are dropped and which functions use the fourth channel. The
 * matrix tests read single cells and also push sample colours through transform().
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/utils/ColorUtils.h"

TEST(ColorUtilsTest, BrightenAndDarken) {
    struct Case {
        bool brighten;
        std::uint32_t color;
        double percent;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {true, 0x000000, 50, 0x808080},    // 127.5 rounds up
        {false, 0xFFFFFF, 40, 0x999999},   // 153
        {true, 0x000000, 150, 0xFFFFFF},   // acts as 100
        {true, 0x336699, -5, 0x336699},    // acts as 0
        {false, 0x336699, NAN, 0x336699},  // NaN counts as 0
        {true, 0x336699, NAN, 0x336699},  {false, 0x336699, 100, 0x000000},
        {true, 0xFF102030, 0, 0x102030},  // three channels only
    };
    for (const Case& c : cases) {
        std::uint32_t got = c.brighten ? ColorUtils::brightenColor(c.color, c.percent)
                                       : ColorUtils::darkenColor(c.color, c.percent);
        EXPECT_EQ(got, c.expected) << std::hex << c.color << " " << c.percent
                                   << (c.brighten ? " up" : " down");
    }
}

TEST(ColorUtilsTest, ChannelArithmetic) {
    // Four channels, fraction dropped: 127.5 -> 127.
    EXPECT_EQ(ColorUtils::interpolateColor(0xFF000000, 0x00FFFFFF, 0.5), 0x7F7F7F7Fu);
    // The end fractions 0 and 1 must return the inputs exactly, top byte included.
    EXPECT_EQ(ColorUtils::interpolateColor(0x11223344, 0xAABBCCDD, 0), 0x11223344u);
    EXPECT_EQ(ColorUtils::interpolateColor(0x11223344, 0xAABBCCDD, 1), 0xAABBCCDDu);
    // Grey is the plain mean of the channels: (16 + 32 + 48) / 3 = 32, or 0x20. A lone 1 gives
    // 1/3, which becomes 0.
    EXPECT_EQ(ColorUtils::HEXtoGreyScale(0x102030), 0x202020u);
    EXPECT_EQ(ColorUtils::HEXtoGreyScale(0x010000), 0x000000u);
    // The result is the largest channel over 255: 0x99 is 153, and 153 / 255 = 0.6.
    EXPECT_DOUBLE_EQ(ColorUtils::brightness(0x336699), 0.6);

    ColorUtils::RGB rgb = ColorUtils::hexToRgb(0x12AB9F);
    EXPECT_EQ(rgb.r, 0x12);
    EXPECT_EQ(rgb.g, 0xAB);
    EXPECT_EQ(rgb.b, 0x9F);
    // Fractions are dropped, not rounded: 18.9 gives 18 (0x12) and 159.99 gives 159 (0x9F).
    EXPECT_EQ(ColorUtils::rgbToHex(18.9, 171.2, 159.99), 0x12AB9Fu);
    EXPECT_EQ(ColorUtils::RGBToHex(0x12, 0xAB, 0x9F), 0x12AB9Fu);
    // The top byte 0x77 must be masked off, or it would leak into the red value.
    EXPECT_EQ(ColorUtils::extractRedFromHEX(0x7712AB9F), 0x12u);
    EXPECT_EQ(ColorUtils::extractGreenFromHEX(0x12AB9F), 0xABu);
    EXPECT_EQ(ColorUtils::extractBlueFromHEX(0x12AB9F), 0x9Fu);

    // With no randomisation the randomiser is a plain blend.
    EXPECT_EQ(ColorUtils::interpolationRandomizer(0x000000, 0xFEFEFE, 0.5, 0), 0x7F7F7Fu);
}

TEST(ColorUtilsTest, FilterMatrices) {
    auto bright = ColorUtils::setBrightness(10)->matrix();
    auto contrast = ColorUtils::setContrast(50)->matrix();
    auto grey = ColorUtils::setSaturation(-100)->matrix();
    // Rows 0 to 2 are the colour channels and column 4 is the added offset. Contrast 50 gives a
    // gain of 1.5 and an offset of 128 * (1 - 1.5) = -64.
    for (int row = 0; row < 3; ++row) {
        EXPECT_DOUBLE_EQ(bright.at(row, 4), 10.2);
        EXPECT_DOUBLE_EQ(bright.at(row, row), 1);
        EXPECT_DOUBLE_EQ(contrast.at(row, row), 1.5);
        EXPECT_DOUBLE_EQ(contrast.at(row, 4), -64);
    }
    EXPECT_DOUBLE_EQ(bright.at(3, 3), 1);
    EXPECT_DOUBLE_EQ(bright.at(3, 4), 0);
    // Contrast pivots on 128; zero saturation leaves the luminance in every channel.
    EXPECT_DOUBLE_EQ(contrast.transform(128, 28, 228, 255)[0], 128);
    // 28 * 1.5 - 64 = -22, so transform() returns values below 0 without clamping them.
    EXPECT_DOUBLE_EQ(contrast.transform(128, 28, 228, 255)[1], -22);
    auto g = grey.transform(255, 0, 0, 255);
    EXPECT_NEAR(g[0], 0.212671 * 255, 1e-9);
    EXPECT_NEAR(g[1], g[0], 1e-9);
    EXPECT_NEAR(g[2], g[0], 1e-9);
    EXPECT_EQ(ColorUtils::setSaturation(0)->matrix(), platform::ColorMatrix::identity());
}

/*
 * Exercises an in-memory pixel buffer and its conversion to textures: seeded noise, colour
 * matrices, copying, filling, drawing and baking at a content scale. Small builders supply
 * matrices and noise options; a test applies them to a raster and reads the result back, as
 * straight 0xAARRGGBB through getPixel32 or as premultiplied channels. The raster tests work on
 * local objects, while the baking test changes the shared environment and puts it back at the end.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/app/Environment.h"
#include "platform/draw/Bake.h"
#include "platform/draw/Raster.h"

using namespace platform;

namespace {
// Column 4 holds the constant added to a channel, in 0..255 units. The matrix starts as the
// identity, so colours are otherwise kept, and the alpha row is left alone.
ColorMatrix brightnessMatrix(double offset) {
    ColorMatrix m;
    for (int row = 0; row < 3; ++row) m.at(row, 4) = offset;
    return m;
}

// The offset keeps mid-grey fixed: 128 x gain + 128 x (1 - gain) = 128 for every gain, so values
// spread away from 128 instead of just growing.
ColorMatrix contrastMatrix(double gain) {
    ColorMatrix m;
    for (int row = 0; row < 3; ++row) {
        m.at(row, row) = gain;
        m.at(row, 4) = 128 * (1 - gain);
    }
    return m;
}

PerlinNoiseOptions eyeNoise() {
    PerlinNoiseOptions o;
    o.baseX = 24.4;
    o.baseY = 1.16;
    o.numOctaves = 2;
    o.randomSeed = 12345;
    o.channelOptions = 7;
    o.offsets = {{20, 20}};
    return o;
}
}  // namespace

TEST(RasterNoise, IsDeterministicForASeedAndVariesWithIt) {
    Raster a(64, 32), b(64, 32), c(64, 32);
    a.perlinNoise(eyeNoise());
    b.perlinNoise(eyeNoise());
    // Only the seed differs, so a difference in the pixels can come from nothing else.
    auto other = eyeNoise();
    other.randomSeed = 54321;
    c.perlinNoise(other);
    EXPECT_EQ(a.toRgba(), b.toRgba());
    EXPECT_NE(a.toRgba(), c.toRgba());

    // It is noise, not a flat fill: many distinct values.
    std::set<std::uint32_t> seen;
    for (int x = 0; x < 64; ++x) seen.insert(a.getPixel32(x, 5));
    EXPECT_GT(seen.size(), 20u);
}

TEST(RasterNoise, ChannelMaskAndGreyScale) {
    // The table fixes the mask bits: 1 is red, 2 green, 4 blue and 8 alpha. Mask 14 therefore
    // leaves red at zero and lets alpha vary, while masks without bit 8 stay opaque.
    struct Case {
        int mask;
        bool grey;
        bool redZero, greenZero, blueZero, opaque, grey3;
    };
    const Case cases[] = {
        {1, false, false, true, true, true, false},
        {7, false, false, false, false, true, false},
        {14, false, true, false, false, false, false},
        {7, true, false, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask * 10 + c.grey);
        Raster r(48, 48);
        auto o = eyeNoise();
        o.channelOptions = c.mask;
        o.grayScale = c.grey;
        o.baseX = o.baseY = 8;
        r.perlinNoise(o);
        bool anyRed = false, anyGreen = false, anyBlue = false, allOpaque = true, allGrey = true;
        // Every third pixel each way gives 256 samples. A channel counts as zero only if it is
        // zero in all of them.
        for (int y = 0; y < 48; y += 3) {
            for (int x = 0; x < 48; x += 3) {
                std::uint32_t p = r.getPixel32(x, y);
                int a = p >> 24, red = (p >> 16) & 0xFF, gr = (p >> 8) & 0xFF, bl = p & 0xFF;
                anyRed |= red > 0;
                anyGreen |= gr > 0;
                anyBlue |= bl > 0;
                allOpaque &= a == 255;
                allGrey &= red == gr && gr == bl;
            }
        }
        EXPECT_EQ(!anyRed, c.redZero);
        EXPECT_EQ(!anyGreen, c.greenZero);
        EXPECT_EQ(!anyBlue, c.blueZero);
        EXPECT_EQ(allOpaque, c.opaque);
        // Greyness is checked in one direction only: a false grey3 does not demand coloured
        // pixels.
        if (c.grey3) {
            EXPECT_TRUE(allGrey);
        }
    }
    // An opaque raster stays opaque even when the mask asks for alpha.
    Raster opaque(16, 16, false);
    auto o = eyeNoise();
    o.channelOptions = 15;
    opaque.perlinNoise(o);
    EXPECT_EQ(opaque.getPixel32(3, 3) >> 24, 255u);
}

TEST(RasterNoise, OctaveOffsetShiftsThePattern) {
    PerlinNoiseOptions o;
    o.baseX = 10;
    o.baseY = 7;
    o.randomSeed = 3;
    Raster plain(60, 20), shifted(60, 20);
    plain.perlinNoise(o);
    o.offsets = {{10, 4}};
    shifted.perlinNoise(o);
    // Offsets are in pixels and move the sampling point forward: shifted (0, 2) equals plain (10,
    // 6). The loop ends at x = 35, so x + 10 stays inside the 60 pixel width.
    for (int x = 0; x < 40; x += 7) EXPECT_EQ(shifted.getPixel32(x, 2), plain.getPixel32(x + 10, 6)) << x;
}

TEST(RasterNoise, StitchedNoiseRepeatsWithTheRasterSize) {
    // Shifting every octave by the raster's own size shows the same pattern
    // only when the edges are stitched.
    PerlinNoiseOptions o;
    o.baseX = 7;  // rounded to 32 / 5 when stitched
    o.baseY = 9;
    o.numOctaves = 2;
    o.randomSeed = 9;
    o.fractalNoise = false;
    for (bool stitch : {true, false}) {
        o.stitch = stitch;
        // The options are reused by both rounds, so the offsets of the last round must be cleared
        // before the plain raster is made.
        o.offsets = {};
        Raster plain(32, 24);
        plain.perlinNoise(o);
        // One pair for each of the two octaves; an octave left unshifted would not test its own
        // stitching.
        o.offsets = {{32, 24}, {32, 24}};
        Raster shifted(32, 24);
        shifted.perlinNoise(o);
        EXPECT_EQ(plain.toRgba() == shifted.toRgba(), stitch);
    }
}

TEST(RasterColorMatrix, WorksOnStraightColourAndKeepsAlpha) {
    Raster r(4, 4, true, 0xFF204060);
    r.applyColorMatrix(brightnessMatrix(42));
    // 42 is 0x2A, so 0x20, 0x40 and 0x60 become 0x4A, 0x6A and 0x8A.
    EXPECT_EQ(r.getPixel32(1, 1), 0xFF4A6A8Au);
    r.applyColorMatrix(contrastMatrix(2));  // 2 x (c - 128) + 128
    // The second matrix works on the first one's result: 0x4A is 74, and 2 x 74 - 128 = 20, which
    // is 0x14.
    EXPECT_EQ(r.getPixel32(1, 1), 0xFF145494u);

    // A half-transparent red pixel: the matrix sees red 255, not the premultiplied 128.
    Raster t(2, 2, true, 0x80FF0000);
    ColorMatrix greenFromRed;
    greenFromRed.at(1, 0) = 1;  // green += red
    t.applyColorMatrix(greenFromRed);
    auto p = t.premultipliedAt(0, 0);
    // Straight red and green are both 255 now; premultiplied by alpha 128 each reads about 128.
    EXPECT_NEAR(p[0], 128, 1);
    EXPECT_NEAR(p[1], 128, 1);
    EXPECT_EQ(p[3], 128);
}

TEST(RasterPixels, FillCopyAndDraw) {
    Raster dst(10, 10, true, 0xFF0000FF);
    Raster src(4, 4, true, 0x80FF0000);
    struct Case {
        bool merge;
        std::uint32_t expected;
    };
    // Without merging, the source pixel replaces the target, alpha included. With merging it is
    // laid over opaque blue: red 255 x 128/255 = 128 (0x80), blue 255 x 127/255 = 127 (0x7F),
    // alpha full.
    for (auto c : {Case{false, 0x80FF0000u}, Case{true, 0xFF80007Fu}}) {
        Raster d(10, 10, true, 0xFF0000FF);
        d.copyPixels(src, {0, 0, 4, 4}, {5, 5}, c.merge);
        EXPECT_EQ(d.getPixel32(6, 6), c.expected) << c.merge;
        EXPECT_EQ(d.getPixel32(4, 4), 0xFF0000FFu);
    }
    // A source rectangle reaching past the source copies only what exists.
    dst.copyPixels(src, {2, 2, 10, 10}, {0, 0});
    EXPECT_EQ(dst.getPixel32(1, 1), 0x80FF0000u);
    EXPECT_EQ(dst.getPixel32(3, 3), 0xFF0000FFu);

    // Filling overwrites rather than blends, otherwise a transparent colour would leave the blue
    // in place.
    dst.fillRect({8, 8, 2, 2}, 0x00000000);
    EXPECT_EQ(dst.getPixel32(9, 9), 0u);
    EXPECT_EQ(dst.getPixel32(0, 0) >> 24, 0x80u);

    // Drawing a raster through a matrix scales it.
    Raster big(20, 20);
    // Five pixels scaled by 2 cover 0..9, so 9 is the last green pixel and 11 is untouched.
    // Reading outside the raster gives 0.
    big.draw(Raster(5, 5, false, 0xFF00FF00), Matrix::scaling(2, 2), VectorBlend::Normal, false);
    EXPECT_EQ(big.getPixel32(9, 9), 0xFF00FF00u);
    EXPECT_EQ(big.getPixel32(11, 11), 0u);
    EXPECT_EQ(big.getPixel32(-1, 0), 0u);
}

TEST(RasterBake, TexturesCarryTheContentScale) {
    // Must be a reference: baking reads the shared environment, and a copy would leave its factor
    // unchanged.
    auto& env = Environment::current();
    double saved = env.contentScaleFactor;
    env.contentScaleFactor = 2.7;  // the game truncates it
    EXPECT_EQ(contentScale(), 2);
    Raster r(82, 82, true, 0xFFFFFFFF);
    auto t = textureFromRaster(r);
    EXPECT_EQ(t->nativeWidth(), 82);
    EXPECT_DOUBLE_EQ(t->width(), 41);
    EXPECT_TRUE(t->mipmaps());
    ASSERT_EQ(t->pixels().size(), 82u * 82u * 4u);
    EXPECT_EQ(t->pixels()[3], 255);

    // Radius 40 plus half the stroke reaches 41 from the centre, so the bounds run from 0 to 82:
    // 82 pixels, or 41 points at scale 2.
    VectorShape circle;
    circle.lineStyle(2, 0xFFFFFF);
    circle.drawCircle(41, 41, 40);
    auto baked = bakeVector(circle, BakeSize::BoundsExtent);
    EXPECT_EQ(baked->nativeWidth(), 82);
    EXPECT_DOUBLE_EQ(baked->height(), 41);
    // The given scale replaces the environment's: 10 pixels / 4 = 2.5 points.
    auto explicitScale = bakeVector(circle, 10, 10, 4.0, false);
    EXPECT_DOUBLE_EQ(explicitScale->width(), 2.5);
    EXPECT_FALSE(explicitScale->mipmaps());

    // Empty bounds still bake to a texture one pixel wide, not zero.
    VectorShape nothing;
    EXPECT_EQ(bakeVector(nothing)->nativeWidth(), 1);
    env.contentScaleFactor = saved;
}

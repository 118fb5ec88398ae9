/*
 * Checks colour matrices first as plain arithmetic, where concatenation must equal applying one
 * matrix after the other, and then through the filter that rewrites premultiplied RGBA bytes. A
 * matrix is four rows of five values: four channel weights and an offset on the 0 to 255 scale.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/filters/ColorMatrix.h"
#include "platform/filters/ColorMatrixFilter.h"

namespace {
// A new matrix is the identity, so red, green and blue are shifted by v while alpha passes
// through.
platform::ColorMatrix offsetAll(double v) {
    platform::ColorMatrix m;
    for (int row = 0; row < 3; ++row) m.at(row, 4) = v;
    return m;
}
platform::ColorMatrix scaleAll(double s) {
    platform::ColorMatrix m;
    for (int row = 0; row < 3; ++row) m.at(row, row) = s;
    return m;
}
}  // namespace

TEST(ColorMatrixTest, ConcatAppliesTheNextMatrixAfter) {
    platform::ColorMatrix addThenDouble = offsetAll(10);
    addThenDouble.concat(scaleAll(2));
    platform::ColorMatrix doubleThenAdd = scaleAll(2);
    doubleThenAdd.concat(offsetAll(10));
    // Order shows in the numbers: (50 + 10) * 2 = 120, against 50 * 2 + 10 = 110.
    EXPECT_DOUBLE_EQ(addThenDouble.transform(50, 0, 0, 255)[0], 120);
    EXPECT_DOUBLE_EQ(doubleThenAdd.transform(50, 0, 0, 255)[0], 110);
    EXPECT_DOUBLE_EQ(addThenDouble.transform(50, 0, 0, 255)[3], 255);

    // A cross-channel matrix composed with itself matches applying it twice.
    platform::ColorMatrix swap;
    // Red becomes green + 5, green becomes blue, blue becomes red, and alpha becomes half of
    // itself + 3. So (10, 20, 30, 200) gives (25, 30, 10, 103), then (35, 10, 25, 54.5).
    swap.values = {0, 1, 0, 0, 5, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0.5, 3};
    platform::ColorMatrix twice = swap;
    twice.concat(swap);
    auto once = swap.transform(10, 20, 30, 200);
    auto expected = swap.transform(once[0], once[1], once[2], once[3]);
    auto got = twice.transform(10, 20, 30, 200);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(got[i], expected[i]);
}

TEST(ColorMatrixTest, FiltersPremultipliedPixels) {
    struct Case {
        const char* what;
        platform::ColorMatrix matrix;
        std::vector<std::uint8_t> in, out;
    };
    // Raises alpha along with red, so a pixel with no coverage becomes opaque red. An offset on
    // colour alone is multiplied by alpha 0 and stays invisible.
    platform::ColorMatrix showTransparent;
    showTransparent.at(0, 4) = 255;
    showTransparent.at(3, 4) = 255;
    // Output is premultiplied again: an offset of 51 at alpha 128 is stored as 51 * 128 / 255,
    // rounded to 26.
    const Case cases[] = {
        {"identity keeps premultiplied pixels",
         {},
         {128, 64, 0, 128, 10, 20, 30, 255},
         {128, 64, 0, 128, 10, 20, 30, 255}},
        // (128,0,0,128) is pure red at half alpha: +51 on straight colour saturates red.
        {"offset works on straight colour", offsetAll(51), {128, 0, 0, 128}, {128, 26, 26, 128}},
        {"results are clamped", scaleAll(3), {100, 200, 0, 255}, {255, 255, 0, 255}},
        {"transparent pixels stay empty", offsetAll(51), {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"an alpha offset shows transparent black", showTransparent, {0, 0, 0, 0}, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> pixels = c.in;
        platform::ColorMatrixFilter filter(c.matrix);
        // The filter works in place, hence the copy of the input, and its count is in pixels of
        // four bytes.
        filter.applyToPremultipliedRGBA(pixels.data(), pixels.size() / 4);
        EXPECT_EQ(pixels, c.out) << c.what;
    }
}

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

// A 4 by 5 colour matrix: output channel = row . (R, G, B, A, 1), rows for red,
// green, blue and alpha, with channels and offsets in 0..255 units (straight,
// not premultiplied, colour).
struct ColorMatrix {
    std::array<double, 20> values{1, 0, 0, 0, 0,  //
                                  0, 1, 0, 0, 0,  //
                                  0, 0, 1, 0, 0,  //
                                  0, 0, 0, 1, 0};

    static ColorMatrix identity() { return {}; }
    double at(int row, int column) const { return values[row * 5 + column]; }
    double& at(int row, int column) { return values[row * 5 + column]; }

    // Makes this matrix apply `next` after itself.
    ColorMatrix& concat(const ColorMatrix& next);

    // One straight-alpha colour in 0..255 units; the result is not clamped.
    std::array<double, 4> transform(double r, double g, double b, double a) const;

    // Filters premultiplied RGBA pixels in place: each pixel is unpremultiplied,
    // transformed, clamped to 0..255 and premultiplied again. A fully transparent
    // pixel counts as transparent black (an alpha offset may still show it).
    void applyToPremultipliedRGBA(std::uint8_t* pixels, std::size_t pixelCount) const;

    bool operator==(const ColorMatrix&) const = default;
};

}  // namespace platform

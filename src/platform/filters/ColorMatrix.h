#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/display/BlendMode.h"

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

    // Builders on the -1 to 1 scale (0 changes nothing). brightness(1) turns
    // every colour white, brightness(-1) black; contrast(-1) is flat grey;
    // saturation(-1) is greyscale; hue(v) turns the hue by v * pi.
    static ColorMatrix brightness(double value);
    static ColorMatrix contrast(double value);
    static ColorMatrix saturation(double value);
    static ColorMatrix hue(double value);
    // Mixes each colour with `rgb` shaded by the colour's luminance: amount 1
    // shows white as `rgb` and black as black, amount 0 changes nothing.
    static ColorMatrix tint(std::uint32_t rgb, double amount = 1.0);
    // What a flat plane of `rgb` at `alpha`, blended under `mode` (normal,
    // add, multiply or screen), does to an opaque colour beneath it: the
    // matrix shows an opaque picture as it shows under such a plane, without
    // the plane's pixels to fill. Erase and none give the identity.
    static ColorMatrix underPlane(BlendMode mode, std::uint32_t rgb, double alpha = 1.0);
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

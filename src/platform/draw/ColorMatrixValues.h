#pragma once

#include <array>

namespace platform {

// A 4 x 5 colour matrix, rows red, green, blue, alpha: out = row . (R, G, B, A, 1),
// channels and offsets in 0..255 units on straight (not premultiplied) colour.
using ColorMatrixValues = std::array<float, 20>;

inline constexpr ColorMatrixValues kIdentityColorMatrix = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                                           0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

// Brightness as an offset added to the colour channels (0..255 units).
inline ColorMatrixValues brightnessMatrix(float offset) {
    return {1, 0, 0, 0, offset, 0, 1, 0, 0, offset, 0, 0, 1, 0, offset, 0, 0, 0, 1, 0};
}

// Contrast as a gain about mid-grey: gain 1 leaves colours unchanged.
inline ColorMatrixValues contrastMatrix(float gain) {
    float o = 128.0f * (1.0f - gain);
    return {gain, 0, 0, 0, o, 0, gain, 0, 0, o, 0, 0, gain, 0, o, 0, 0, 0, 1, 0};
}

// Applies a first, then b.
ColorMatrixValues concatColorMatrices(const ColorMatrixValues& a, const ColorMatrixValues& b);

}  // namespace platform

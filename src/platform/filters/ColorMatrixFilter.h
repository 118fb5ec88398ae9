#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/filters/ColorMatrix.h"
#include "platform/filters/FragmentFilter.h"

namespace platform {

// Brightness, contrast, saturation and tints as one colour matrix. On screen it
// runs as a shader; vector drawings apply it to their pixels before they are
// baked into textures.
class ColorMatrixFilter : public FragmentFilter {
  public:
    explicit ColorMatrixFilter(ColorMatrix matrix = ColorMatrix::identity()) : matrix_(matrix) {}

    const ColorMatrix& matrix() const { return matrix_; }
    void setMatrix(const ColorMatrix& m) { matrix_ = m; }
    // Applies `next` after the current matrix.
    void concat(const ColorMatrix& next) { matrix_.concat(next); }

    void applyToPremultipliedRGBA(std::uint8_t* pixels, std::size_t pixelCount) const {
        matrix_.applyToPremultipliedRGBA(pixels, pixelCount);
    }

  private:
    ColorMatrix matrix_;
};

}  // namespace platform

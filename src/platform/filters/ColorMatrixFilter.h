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

    // Each adds its change after what the filter already does, so
    //   auto f = std::make_shared<ColorMatrixFilter>();
    //   f->tint(0x9D9816, 0.25).adjustBrightness(-0.2);
    // tints first and darkens the tinted colour. Values as ColorMatrix's builders.
    ColorMatrixFilter& adjustBrightness(double value) { return then(ColorMatrix::brightness(value)); }
    ColorMatrixFilter& adjustContrast(double value) { return then(ColorMatrix::contrast(value)); }
    ColorMatrixFilter& adjustSaturation(double value) { return then(ColorMatrix::saturation(value)); }
    ColorMatrixFilter& adjustHue(double value) { return then(ColorMatrix::hue(value)); }
    ColorMatrixFilter& tint(std::uint32_t rgb, double amount = 1.0) {
        return then(ColorMatrix::tint(rgb, amount));
    }
    ColorMatrixFilter& reset() {
        matrix_ = ColorMatrix::identity();
        return *this;
    }

    void draw(FilterPainter& painter, DisplayObject& object) const override;

    void applyToPremultipliedRGBA(std::uint8_t* pixels, std::size_t pixelCount) const {
        matrix_.applyToPremultipliedRGBA(pixels, pixelCount);
    }

private:
    ColorMatrixFilter& then(const ColorMatrix& next) {
        matrix_.concat(next);
        return *this;
    }
    ColorMatrix matrix_;
};

}  // namespace platform

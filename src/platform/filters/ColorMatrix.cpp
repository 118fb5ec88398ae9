#include "platform/filters/ColorMatrix.h"

#include <algorithm>
#include <cmath>

namespace platform {

ColorMatrix& ColorMatrix::concat(const ColorMatrix& next) {
    ColorMatrix result;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 5; ++col) {
            double sum = col == 4 ? next.at(row, 4) : 0;
            for (int k = 0; k < 4; ++k) sum += next.at(row, k) * at(k, col);
            result.at(row, col) = sum;
        }
    }
    *this = result;
    return *this;
}

std::array<double, 4> ColorMatrix::transform(double r, double g, double b, double a) const {
    std::array<double, 4> out{};
    for (int row = 0; row < 4; ++row)
        out[row] = at(row, 0) * r + at(row, 1) * g + at(row, 2) * b + at(row, 3) * a + at(row, 4);
    return out;
}

void ColorMatrix::applyToPremultipliedRGBA(std::uint8_t* pixels, std::size_t pixelCount) const {
    auto clampByte = [](double v) { return std::clamp(v, 0.0, 255.0); };
    for (std::size_t i = 0; i < pixelCount; ++i) {
        std::uint8_t* p = pixels + i * 4;
        double a = p[3];
        double r = 0, g = 0, b = 0;
        if (a > 0) {
            r = std::min(255.0, p[0] * 255.0 / a);
            g = std::min(255.0, p[1] * 255.0 / a);
            b = std::min(255.0, p[2] * 255.0 / a);
        }
        auto out = transform(r, g, b, a);
        double outA = clampByte(out[3]);
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<std::uint8_t>(std::lround(clampByte(out[c]) * outA / 255.0));
        p[3] = static_cast<std::uint8_t>(std::lround(outA));
    }
}

}  // namespace platform

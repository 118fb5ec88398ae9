/*
 * Builds 4 by 5 colour matrices, joins them and runs them over colours. The builders clamp their
 * amount, start from the identity and overwrite only the cells they need, leaving the alpha row
 * alone. Joining folds two matrices into one, so a chain of adjustments costs a single transform
 * per pixel. Results are limited to bytes only in the pixel loop, so values between joined steps
 * may leave 0..255 and come back.
 */
#include "platform/filters/ColorMatrix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {
// Luminance weights of red, green and blue.
constexpr double kLumR = 0.299, kLumG = 0.587, kLumB = 0.114;
}  // namespace

ColorMatrix ColorMatrix::brightness(double value) {
    ColorMatrix m;
    const double offset = std::clamp(value, -1.0, 1.0) * 255.0;
    // Column 4 is the offset in byte units: brightness(0.2) adds 51 to red, green and blue.
    for (int row = 0; row < 3; ++row) m.at(row, 4) = offset;
    return m;
}

ColorMatrix ColorMatrix::contrast(double value) {
    ColorMatrix m;
    const double s = std::clamp(value, -1.0, 1.0) + 1.0;
    for (int row = 0; row < 3; ++row) {
        m.at(row, row) = s;
        // This offset keeps 128 fixed while the scale spreads or gathers the other values around
        // it. For 0.5, s is 1.5 and the offset -64, so 200 becomes 236 and 100 becomes 86.
        m.at(row, 4) = 128.0 * (1.0 - s);
    }
    return m;
}

ColorMatrix ColorMatrix::saturation(double value) {
    ColorMatrix m;
    const double s = std::clamp(value, -1.0, 1.0) + 1.0, q = 1.0 - s;
    const double lum[3] = {kLumR, kLumG, kLumB};
    for (int row = 0; row < 3; ++row) {
        // The weights add up to 1, so each row sums to q + s = 1 and greys stay as they are. Above
        // 0, q is negative and pushes a channel away from the luminance.
        for (int col = 0; col < 3; ++col) m.at(row, col) = lum[col] * q + (row == col ? s : 0.0);
    }
    return m;
}

ColorMatrix ColorMatrix::underPlane(BlendMode mode, std::uint32_t rgb, double alpha) {
    // The painter's blend functions with the plane's premultiplied colour
    // p = c a over an opaque colour d: normal p + d (1 - a), add p + d,
    // multiply p d + d (1 - a), screen p + d (1 - p). Each keeps d opaque.
    const double a = std::clamp(alpha, 0.0, 1.0);
    const double c[3] = {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
    ColorMatrix m;
    for (int row = 0; row < 3; ++row) {
        const double p = c[row] * a;
        double scale = 1, offset = 0;
        switch (mode) {
            case BlendMode::Auto:
            case BlendMode::Normal:
                scale = 1 - a, offset = p;
                break;
            case BlendMode::Add:
                offset = p;
                break;
            case BlendMode::Multiply:
                // p d + d (1 - a) with d taken out, so multiply needs no offset.
                scale = p + 1 - a;
                break;
            case BlendMode::Screen:
                scale = 1 - p, offset = p;
                break;
            case BlendMode::Erase:
            case BlendMode::None:
                // These make the colour beneath translucent: no matrix of an
                // opaque colour shows that.
                break;
        }
        m.at(row, row) = scale;
        // p is in 0..1 but offsets are in byte units. White at alpha 0.25 in normal mode gives
        // scale 0.75 and offset 63.75, turning 100 into 138.75.
        m.at(row, 4) = offset * 255.0;
    }
    return m;
}

ColorMatrix ColorMatrix::hue(double value) {
    const double angle = std::clamp(value, -1.0, 1.0) * std::numbers::pi;
    const double c = std::cos(angle), s = std::sin(angle);
    ColorMatrix m;
    // Each colour row sums to 1 whatever the angle, so greys keep their value; changing one
    // coefficient alone would tint them.
    m.values = {kLumR + c * (1 - kLumR) - s * kLumR,
                kLumG - c * kLumG - s * kLumG,
                kLumB - c * kLumB + s * (1 - kLumB),
                0,
                0,
                kLumR - c * kLumR + s * 0.143,
                kLumG + c * (1 - kLumG) + s * 0.140,
                kLumB - c * kLumB - s * 0.283,
                0,
                0,
                kLumR - c * kLumR - s * (1 - kLumR),
                kLumG - c * kLumG + s * kLumG,
                kLumB + c * (1 - kLumB) + s * kLumB,
                0,
                0,
                0,
                0,
                0,
                1,
                0};
    return m;
}

ColorMatrix ColorMatrix::tint(std::uint32_t rgb, double amount) {
    const double k = std::clamp(amount, 0.0, 1.0), q = 1.0 - k;
    const double tint[3] = {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
    const double lum[3] = {kLumR, kLumG, kLumB};
    ColorMatrix m;
    for (int row = 0; row < 3; ++row) {
        // With amount 1 and 0xFF8000, white has full luminance and becomes 255, 128, 0.
        for (int col = 0; col < 3; ++col) m.at(row, col) = k * tint[row] * lum[col] + (row == col ? q : 0.0);
    }
    return m;
}

ColorMatrix& ColorMatrix::concat(const ColorMatrix& next) {
    ColorMatrix result;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 5; ++col) {
            // The offset column also takes next's own offset, as if both matrices had a fifth row
            // 0 0 0 0 1. brightness(0.2) followed by contrast(-0.5) gives 51 * 0.5 + 64 = 89.5.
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
        // Skips the division at alpha 0; the caps below hold a channel larger than its alpha to
        // 255.
        if (a > 0) {
            r = std::min(255.0, p[0] * 255.0 / a);
            g = std::min(255.0, p[1] * 255.0 / a);
            b = std::min(255.0, p[2] * 255.0 / a);
        }
        auto out = transform(r, g, b, a);
        // Alpha is clamped before the colours are multiplied by it, so no stored channel exceeds
        // the stored alpha. With brightness(0.2), a channel of 64 at alpha 128 goes to 127.5
        // straight, 178.5 filtered and 90 stored.
        double outA = clampByte(out[3]);
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<std::uint8_t>(std::lround(clampByte(out[c]) * outA / 255.0));
        p[3] = static_cast<std::uint8_t>(std::lround(outA));
    }
}

}  // namespace platform

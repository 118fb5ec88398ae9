/*
 * Splits packed colours into channels, computes on each as a floating-point number and packs the
 * results again. Brightening and darkening go through hexToRgb() and rgbToHex() and so drop the
 * top byte, while interpolateColor() walks all four bytes itself. The filter builders stand apart:
 * each fills a matrix with one row per output channel and an added offset in the last column.
 */
#include "framework/utils/ColorUtils.h"

#include <cmath>

#include "framework/utils/MathUtils.h"

namespace {

double clampPercent(double percent) {
    // NaN fails both comparisons below and would come back unchanged, so it is caught first.
    if (std::isnan(percent)) return 0;
    return percent < 0 ? 0 : (percent > 100 ? 100 : percent);
}

double roundHalfUp(double v) {
    return std::floor(v + 0.5);
}

// A channel value as an unsigned 32-bit number: fraction dropped, negatives wrap.
std::uint32_t channelBits(double v) {
    // The signed step is needed: casting a negative double straight to an unsigned type is
    // undefined.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(v));
}

}  // namespace

ColorUtils::RGB ColorUtils::hexToRgb(std::uint32_t hex) {
    return {static_cast<int>((hex & 0xFF0000) >> 16), static_cast<int>((hex & 0x00FF00) >> 8),
            static_cast<int>(hex & 0x0000FF)};
}

std::uint32_t ColorUtils::rgbToHex(double r, double g, double b) {
    // Nothing is masked, so channels must lie within 0 to 255; a green of 256 would set red's
    // lowest bit.
    return (channelBits(r) << 16) | (channelBits(g) << 8) | channelBits(b);
}

std::uint32_t ColorUtils::brightenColor(std::uint32_t hexColor, double percent) {
    double f = clampPercent(percent) / 100;
    RGB c = hexToRgb(hexColor);
    // A channel of 128 at 50 percent gives 128 + 127 * 0.5 = 191.5, rounded to 192.
    return rgbToHex(roundHalfUp(c.r + (255 - c.r) * f), roundHalfUp(c.g + (255 - c.g) * f),
                    roundHalfUp(c.b + (255 - c.b) * f));
}

std::uint32_t ColorUtils::darkenColor(std::uint32_t hexColor, double percent) {
    double f = 1 - clampPercent(percent) / 100;
    RGB c = hexToRgb(hexColor);
    return rgbToHex(roundHalfUp(c.r * f), roundHalfUp(c.g * f), roundHalfUp(c.b * f));
}

double ColorUtils::brightness(std::uint32_t hex) {
    RGB c = hexToRgb(hex);
    int m = c.r > c.g ? c.r : c.g;
    if (c.b > m) m = c.b;
    return m / 255.0;
}

std::uint32_t ColorUtils::interpolateColor(std::uint32_t fromColor, std::uint32_t toColor, double progress) {
    std::uint32_t result = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        double from = (fromColor >> shift) & 0xFF;
        double to = (toColor >> shift) & 0xFF;
        // The fraction is dropped, not rounded: halfway from 0 to 255 is 127.
        result |= channelBits(from * (1 - progress) + to * progress) << shift;
    }
    return result;
}

std::uint32_t ColorUtils::interpolationRandomizer(std::uint32_t color1, std::uint32_t color2, double progress,
                                                  double randomizationStrength) {
    std::uint32_t a = brightenColor(color1, MathUtils::getRandomNumberInRange(0, randomizationStrength));
    std::uint32_t b = brightenColor(color2, MathUtils::getRandomNumberInRange(0, randomizationStrength));
    return interpolateColor(a, b, progress);
}

std::shared_ptr<platform::ColorMatrixFilter> ColorUtils::setBrightness(double value) {
    double v = value * 1.02;
    platform::ColorMatrix m;
    m.values = {1, 0, 0, 0, v,  //
                0, 1, 0, 0, v,  //
                0, 0, 1, 0, v,  //
                0, 0, 0, 1, 0};
    return std::make_shared<platform::ColorMatrixFilter>(m);
}

std::shared_ptr<platform::ColorMatrixFilter> ColorUtils::setContrast(double value) {
    double s = value / 100 + 1;
    // Keeps mid-grey fixed: for value 50, s is 1.5 and o is -64, so 128 * 1.5 - 64 is 128 again.
    double o = 128 * (1 - s);
    platform::ColorMatrix m;
    m.values = {s, 0, 0, 0, o,  //
                0, s, 0, 0, o,  //
                0, 0, s, 0, o,  //
                0, 0, 0, 1, 0};
    return std::make_shared<platform::ColorMatrixFilter>(m);
}

std::shared_ptr<platform::ColorMatrixFilter> ColorUtils::setSaturation(double value) {
    double s = value / 100 + 1;
    double i = 1 - s;
    // The three weights add up to 1, so each colour row does too and greys stay as they are. At
    // -100, s is 0 and the rows become equal, which gives grey.
    double lr = 0.212671 * i, lg = 0.71516 * i, lb = 0.072169 * i;
    platform::ColorMatrix m;
    m.values = {lr + s, lg,     lb,     0, 0,  //
                lr,     lg + s, lb,     0, 0,  //
                lr,     lg,     lb + s, 0, 0,  //
                0,      0,      0,      1, 0};
    return std::make_shared<platform::ColorMatrixFilter>(m);
}

std::uint32_t ColorUtils::HEXtoGreyScale(std::uint32_t c) {
    std::uint32_t m = (extractRedFromHEX(c) + extractGreenFromHEX(c) + extractBlueFromHEX(c)) / 3;
    return (m << 16) | (m << 8) | m;
}

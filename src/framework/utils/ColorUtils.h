#pragma once

#include <cstdint>
#include <memory>

#include "platform/filters/ColorMatrixFilter.h"

// Arithmetic on packed colours (0xRRGGBB, or 0xAARRGGBB where said) and the
// colour-matrix filters for brightness, contrast and saturation.
class ColorUtils {
public:
    struct RGB {
        int r = 0;
        int g = 0;
        int b = 0;
    };

    // Each channel moves towards 255 (brighten) or 0 (darken) by the percentage,
    // clamped to [0, 100]; NaN counts as 0.
    static std::uint32_t brightenColor(std::uint32_t hexColor, double percent);
    static std::uint32_t darkenColor(std::uint32_t hexColor, double percent);
    static RGB hexToRgb(std::uint32_t hex);
    static std::uint32_t rgbToHex(double r, double g, double b);
    // The largest channel over 255.
    static double brightness(std::uint32_t hex);
    // Blends all four channels; progress is expected within [0, 1].
    static std::uint32_t interpolateColor(std::uint32_t fromColor, std::uint32_t toColor, double progress);
    static std::uint32_t interpolationRandomizer(std::uint32_t color1, std::uint32_t color2, double progress,
                                                 double randomizationStrength = 10);

    static std::shared_ptr<platform::ColorMatrixFilter> setBrightness(double value);
    static std::shared_ptr<platform::ColorMatrixFilter> setContrast(double value);
    static std::shared_ptr<platform::ColorMatrixFilter> setSaturation(double value);

    static std::uint32_t RGBToHex(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
        return (r << 16) | (g << 8) | b;
    }
    static std::uint32_t HEXtoGreyScale(std::uint32_t c);
    static std::uint32_t extractRedFromHEX(std::uint32_t c) { return (c >> 16) & 0xFF; }
    static std::uint32_t extractGreenFromHEX(std::uint32_t c) { return (c >> 8) & 0xFF; }
    static std::uint32_t extractBlueFromHEX(std::uint32_t c) { return c & 0xFF; }
};

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/OrvaneSprite.h"
#include "platform/display/BlendMode.h"

namespace platform {
class ColorMatrixFilter;
}

// The backdrop's vignette presets.
struct VignetteMode {
    static constexpr const char* NONE = "none";
    static constexpr const char* SUBTLE = "subtle";
    static constexpr const char* STANDARD = "standard";
    static constexpr const char* THEATER = "theater";
    static constexpr const char* DARK = "dark";
    static constexpr const char* BRIGHT = "bright";
};

// A full-stage backdrop: a flat colour, optionally under a radial vignette that
// darkens (or, in "bright", lightens) towards the edges. Each vignette is one
// baked texture on this sprite's disposal queue.
class Backgrounder : public OrvaneSprite {
public:
    static constexpr std::uint32_t DEFAULT_BG_COLOR = 0xFFFEF3;

    explicit Backgrounder(std::uint32_t hexColor = DEFAULT_BG_COLOR,
                          std::string vignetteMode = VignetteMode::STANDARD, bool flatten = true);

    // Rebuilds both layers from the current colour and vignette values and flattens the backdrop.
    void refresh();

    std::uint32_t bgColor() const { return _bgColor; }
    // Shows at the next refresh.
    void setBgColor(std::uint32_t color) { _bgColor = color; }
    // These take effect at the next refresh.
    void setVignetteAlpha(double value) { _vignetteAlpha = value; }
    void setVignetteSpotlightDistance(double value);
    void setVignetteSpotlightFocalPoint(double value) { _vignetteSpotlightFocalPoint = value; }

    // Shows the backdrop as under a flat plane of `color` over the whole of it,
    // blended under `blend` (add, multiply or screen) at `alpha`: the plane's
    // blend is a colour matrix run on the backdrop's picture as it draws, so
    // there is no layer of its own to fill and the picture is not drawn again.
    // Shows at once, and stays through refresh until cleared.
    void setRecolour(platform::BlendMode blend, std::uint32_t color, double alpha = 1);
    void clearRecolour();

protected:
    std::uint32_t _bgColor;
    std::string _vignetteMode;
    bool _flatten;
    double _vignetteAlpha = 0;
    double _vignetteSpotlightDistance = 1;
    double _vignetteSpotlightFocalPoint = 0;
    std::shared_ptr<platform::Sprite> _bgContainerSprite;
    std::shared_ptr<platform::Sprite> _bgSprite;
    std::shared_ptr<platform::Sprite> _vignette;
    std::shared_ptr<platform::ColorMatrixFilter> _recolour;  // the plane's blend, or none

private:
    bool hasVignette() const;
    void buildLayers();
    void showRecolour();
    std::shared_ptr<platform::Sprite> createFlatColor(std::uint32_t color) const;
    std::shared_ptr<platform::Sprite> createVignette();
};

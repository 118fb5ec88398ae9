/*
 * Builds a backdrop as up to two layers in one container: a flat quad, then a baked radial
 * gradient over it when the mode has a preset. The constructor copies the preset into the member
 * values, and both it and refresh() go through buildLayers(), so colour and vignette setters have
 * no effect on the layers until a refresh. A recolour takes one of two routes, chosen in
 * showRecolour(): a filter on the container, or a computed colour on the quad.
 */
#include "framework/ui/Backgrounder.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "framework/utils/ImageUtils.h"
#include "framework/utils/MathUtils.h"
#include "platform/display/Quad.h"
#include "platform/draw/Bake.h"
#include "platform/draw/Raster.h"
#include "platform/filters/ColorMatrixFilter.h"

namespace {

// The alpha is the gradient's opacity at its rim, the distance its diameter as a multiple of the
// stage's longer side, and the focal point the shift of its bright centre.
struct VignettePreset {
    const char* mode;
    double alpha, distance, focalPoint;
};

constexpr VignettePreset PRESETS[] = {
    {VignetteMode::SUBTLE, 0.25, 1.5, 0},      {VignetteMode::STANDARD, 0.35, 1.05, 0},
    {VignetteMode::THEATER, 0.75, 1.35, 0.15}, {VignetteMode::DARK, 0.8, 1.1, 0.35},
    {VignetteMode::BRIGHT, 1, 1, 0},
};

// Compares the text, not the pointers. The result points into the static table, so it stays valid;
// null means "none" or an unknown mode.
const VignettePreset* presetOf(const std::string& mode) {
    for (const auto& p : PRESETS) {
        if (mode == p.mode) return &p;
    }
    return nullptr;
}

}  // namespace

Backgrounder::Backgrounder(std::uint32_t hexColor, std::string vignetteMode, bool flatten)
    : _bgColor(hexColor), _vignetteMode(std::move(vignetteMode)), _flatten(flatten) {
    if (const VignettePreset* preset = presetOf(_vignetteMode)) {
        _vignetteAlpha = preset->alpha;
        _vignetteSpotlightDistance = preset->distance;
        _vignetteSpotlightFocalPoint = preset->focalPoint;
    } else if (_vignetteMode != VignetteMode::NONE) {
        std::cerr << "unknown vignette mode \"" << _vignetteMode << "\"; the backdrop has no vignette\n";
    }
    _bgContainerSprite = platform::make<platform::Sprite>();
    buildLayers();
    if (_flatten) _bgContainerSprite->flatten();
    addChild(_bgContainerSprite);
}

// Goes by the mode alone, so a vignette alpha of 0 still bakes a texture.
bool Backgrounder::hasVignette() const {
    return presetOf(_vignetteMode) != nullptr;
}

void Backgrounder::setVignetteSpotlightDistance(double value) {
    _vignetteSpotlightDistance = MathUtils::contrainNumberInRange(value, 0.1, 2);
}

// Order matters: children stack in the order added, so the flat colour must go in first or it
// would hide the vignette.
void Backgrounder::buildLayers() {
    _bgSprite = createFlatColor(_bgColor);
    _bgContainerSprite->addChild(_bgSprite);
    if (hasVignette()) {
        _vignette = createVignette();
        _bgContainerSprite->addChild(_vignette);
    }
    // The plane stays over whatever the backdrop is rebuilt from.
    if (_recolour) showRecolour();
}

void Backgrounder::setRecolour(platform::BlendMode blend, std::uint32_t color, double alpha) {
    // The backdrop is opaque (its first layer is a flat colour over all of it),
    // which is what the plane's matrix asks of what it recolours.
    _recolour =
        std::make_shared<platform::ColorMatrixFilter>(platform::ColorMatrix::underPlane(blend, color, alpha));
    showRecolour();
}

void Backgrounder::clearRecolour() {
    if (!_recolour) return;
    _recolour = nullptr;
    showRecolour();
}

void Backgrounder::showRecolour() {
    // A picture runs the plane's matrix as it draws; a lone flat colour, which
    // makes no picture, is given the colour the plane makes of it instead.
    auto* flat = _bgSprite ? dynamic_cast<platform::Quad*>(_bgSprite->getChildAt(0)) : nullptr;
    const bool picture = _vignette != nullptr || flat == nullptr;
    _bgContainerSprite->setFilter(picture ? _recolour : nullptr);
    if (picture) return;
    std::uint32_t shown = _bgColor;
    if (_recolour) {
        // The colour is split into bytes, so 0xFFFEF3 goes in as 255, 254, 243 with full alpha.
        const auto c = _recolour->matrix().transform((_bgColor >> 16) & 0xFF, (_bgColor >> 8) & 0xFF,
                                                     _bgColor & 0xFF, 255);
        // Clamping comes before the packing: a sum of 300 would otherwise spill into the
        // neighbouring channel, and a negative one would wrap.
        auto channel = [](double v) {
            return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
        };
        shown = channel(c[0]) << 16 | channel(c[1]) << 8 | channel(c[2]);
    }
    flat->setColor(shown);
}

void Backgrounder::refresh() {
    // The old layers leave the container first, since buildLayers() only appends.
    if (_bgSprite) _bgContainerSprite->removeChild(_bgSprite.get());
    if (_vignette) _bgContainerSprite->removeChild(_vignette.get());
    _bgSprite = nullptr;
    _vignette = nullptr;
    buildLayers();
    _bgContainerSprite->flatten();
}

std::shared_ptr<platform::Sprite> Backgrounder::createFlatColor(std::uint32_t color) const {
    // A quad of the stage's size over the factor, scaled back up: it covers the stage exactly.
    const double s = std::max(1, ImageUtils::scaleFactor());
    auto layer = platform::make<platform::Sprite>();
    layer->addChild(
        platform::make<platform::Quad>(ImageUtils::appWidth() / s, ImageUtils::appHeight() / s, color));
    layer->setScaleX(s);
    layer->setScaleY(s);
    return layer;
}

std::shared_ptr<platform::Sprite> Backgrounder::createVignette() {
    const int width = ImageUtils::appWidth(), height = ImageUtils::appHeight();
    // On a 960 x 640 stage a distance of 1.05 gives d = 1008, and the box starts at (-24, -184),
    // which centres it.
    const double d = static_cast<int>(std::max(width, height) * _vignetteSpotlightDistance);
    const std::uint32_t edge = _vignetteMode == VignetteMode::BRIGHT ? 0xFFFFFF : 0x000000;

    platform::VectorShape shape;
    // The centre is fully transparent, so the flat colour shows through there; Pad carries the
    // rim's colour and alpha on into the corners outside the circle.
    shape.beginGradientFill(platform::GradientType::Radial, {DEFAULT_BG_COLOR, edge}, {0, _vignetteAlpha},
                            {0, 255}, platform::gradientBox(d, d, 0, (width - d) / 2, (height - d) / 2),
                            platform::SpreadMethod::Pad, platform::InterpolationMethod::Rgb,
                            _vignetteSpotlightFocalPoint);
    shape.drawRect(0, 0, width, height);
    shape.endFill();

    // One pixel per point is plenty for a soft gradient; the sprite scales it to the stage.
    const int s = std::max(1, ImageUtils::scaleFactor());
    platform::TexturePtr texture;
    {
        platform::RasterPtr raster = platform::rasterize(shape, std::max(1, width), std::max(1, height));
        texture = platform::textureFromRaster(*raster, s, true);
    }
    // Every rebuild with a vignette bakes and queues a new texture.
    _textureDisposalQueue.push_back(texture);

    auto layer = platform::make<platform::Sprite>();
    layer->addChild(platform::make<platform::Image>(texture));
    layer->setScaleX(s);
    layer->setScaleY(s);
    return layer;
}

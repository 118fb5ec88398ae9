/*
 * Draws a petal as layered vector shapes, hands the picture to a bending strip and animates that
 * strip. The drawing happens once, in the constructor; after that, bend and grow tween the strip's
 * bend and scale, while showFinal and revert set both at once through setPose. The tweens have the
 * strip as their target, so killing by that target stops them all.
 */
#include "game/view/animatedElements/garden/Petal.h"

#include <string>

#include "database/DatabaseManager.h"
#include "framework/utils/ColorUtils.h"
#include "framework/utils/DisplayObjectUtils.h"
#include "framework/utils/MathUtils.h"
#include "platform/anim/TweenKit.h"
#include "platform/draw/Raster.h"
#include "platform/filters/ColorMatrixFilter.h"

using platform::TweenKit;
using platform::TweenProp;
using platform::VectorBlend;

namespace {

constexpr int kNoiseSeed = 12345;

VectorBlend blendNamed(const std::string& name) {
    // The match is exact and case-sensitive; a name not listed here, such as "Add", gives Normal.
    if (name == "add") return VectorBlend::Add;
    if (name == "multiply") return VectorBlend::Multiply;
    if (name == "screen") return VectorBlend::Screen;
    if (name == "hardlight") return VectorBlend::HardLight;
    if (name == "erase") return VectorBlend::Erase;
    if (name == "layer") return VectorBlend::Layer;
    return VectorBlend::Normal;
}

}  // namespace

unsigned Petal::stripCountFor(int benchmark) {
    // A benchmark of 999 gives 3 strips, 1000 gives 6.
    return benchmark < kFastDeviceBenchmark ? 3u : 6u;
}

std::shared_ptr<platform::VectorContainer> Petal::drawPicture(const FlowerVO& flowerVO) {
    auto picture = std::make_shared<platform::VectorContainer>();
    if (!flowerVO.petalVO) return picture;
    const PetalVO& p = *flowerVO.petalVO;
    // Layers add up with the level: the outline at any level, the gradient from 2, noise from 3
    // and white outlines from 4. Noise is added before the gradient, so the gradient blends over
    // it.
    const int level = flowerVO.seedLevel;

    auto outline = DisplayObjectUtils::createVectorPolygon(
        p.polyNumSides, p.width, p.height, p.polyRotationRadians, static_cast<std::uint32_t>(p.lineColor),
        p.lineThickness, false, std::nullopt, true);
    picture->addChild(outline);

    if (level > 2) {
        // Fractions are cut off, and the floor of 1 keeps the raster from having a zero side.
        const int w = std::max(1, static_cast<int>(outline->width()));
        const int h = std::max(1, static_cast<int>(outline->height()));
        auto noise = std::make_shared<platform::Raster>(w, h, false);
        platform::PerlinNoiseOptions options;
        options.baseX = p.baseX;
        options.baseY = p.baseY;
        options.numOctaves = p.numOctaves;
        // The fixed seed gives petals with the same settings and size the same noise.
        options.randomSeed = kNoiseSeed;
        options.stitch = true;
        options.fractalNoise = p.fractal;
        options.channelOptions = p.channel;
        options.grayScale = false;
        noise->perlinNoise(options);
        auto bitmap = std::make_shared<platform::VectorBitmap>(noise);
        // The noise fills a rectangle; this filled polygon, built with the petal's own measures,
        // cuts it to the petal's outline.
        bitmap->mask = DisplayObjectUtils::createVectorPolygon(
            p.polyNumSides, p.width, p.height, p.polyRotationRadians, 0xFFFFFF, 1, false, 0xFFFFFF, true);
        bitmap->filters.push_back(ColorUtils::setContrast(p.contrast)->matrix());
        bitmap->filters.push_back(ColorUtils::setBrightness(p.brightness)->matrix());
        picture->addChild(bitmap);
    }

    if (level > 1) {
        const auto color = static_cast<std::uint32_t>(p.color);
        auto gradient = DisplayObjectUtils::createVectorGradientPolygon(
            p.polyNumSides, p.width, p.height, p.polyRotationRadians,
            {color, ColorUtils::brightenColor(color, 40)}, false, true);
        gradient->blendMode = blendNamed(p.blendMode);
        picture->addChild(gradient);
    }

    if (level > 3) {
        const int k = static_cast<int>(MathUtils::getRandomNumberInRange(4, 6));
        // Each outline is one whole-number step smaller than the last: a width of 50 with k = 4
        // gives a step of 12 and widths of 50, 38, 26 and 14.
        const int dw = p.width / k, dh = p.height / k;
        for (int j = 0; j < k; ++j) {
            auto ring = DisplayObjectUtils::createVectorPolygon(
                p.polyNumSides, p.width - j * dw, p.height - j * dh, p.polyRotationRadians, 0xFFFFFF,
                p.lineThickness / 2, false, std::nullopt, true);
            ring->x = (picture->width() - ring->width()) / 2;
            ring->y = (picture->height() - ring->height()) / 2;
            ring->blendMode = VectorBlend::Add;
            picture->addChild(ring);
        }
    }
    return picture;
}

Petal::Petal(FlowerVOPtr flowerVO) : _flowerVO(std::move(flowerVO)) {
    if (_flowerVO) _petalVO = _flowerVO->petalVO;
    static const FlowerVO kEmpty;
    // drawPicture needs a reference, so a null description is replaced by one default FlowerVO
    // shared by all petals.
    _picture = drawPicture(_flowerVO ? *_flowerVO : kEmpty);
    _petal3D = platform::make<Strip3dBend>(*_picture, stripCountFor(DatabaseManager().getBenchmark()), 1, 0);
    _petal3D->setScale(kStartScale);
    _petal3D->setBend(kStartBend);
    addChild(_petal3D);
}

void Petal::bend(double amount, double tweenTime) {
    Strip3dBend* strip = _petal3D.get();
    // Every call runs alongside the earlier ones (no overwrite): the newest
    // writes last each frame, so its value is the one shown.
    TweenKit::to(_petal3D, tweenTime,
                 {.props = {TweenProp::custom(
                      "bend", [strip] { return strip->bend(); }, [strip](double v) { strip->setBend(v); },
                      strip->bend() - amount)},
                  .overwrite = false});
}

void Petal::grow(double scale, double tweenTime) {
    // Half the amount is added: from 0.1, a step of 0.1 leads to 0.15. The y scale gets the same
    // target, which keeps the petal's proportions.
    const double target = _petal3D->scaleX() + scale / 2;
    TweenKit::to(_petal3D, tweenTime, {.props = {TweenProp::scaleX(target), TweenProp::scaleY(target)}});
}

void Petal::setPose(double bendAmount, double scale) {
    // Must come first, or a tween still running would write over the pose on its next frame.
    TweenKit::killTweensOf(_petal3D);
    _petal3D->setBend(bendAmount);
    _petal3D->setScale(scale);
}

void Petal::showFinal() {
    setPose(kFinalBend, kFinalScale);
}

void Petal::revert() {
    setPose(kStartBend, kStartScale);
}

void Petal::disposeTextures() {
    // Stopped before the release, so no tween goes on bending or scaling a strip without its
    // textures.
    TweenKit::killTweensOf(_petal3D);
    _petal3D->disposeTextures();
}

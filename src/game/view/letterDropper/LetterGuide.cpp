/*
 * Builds one lane's dashed line and collection circle and animates them. The constructor stacks
 * the line, two invisible ripples and then the circle, so the circle draws over its ripples.
 * Showing and hiding fade the whole guide, while the answer feedback tints only the circle and
 * plays the ripples. The textures drawn for these shapes are gathered while they are built and
 * released at disposal.
 */
#include "game/view/letterDropper/LetterGuide.h"

#include <numbers>

#include "framework/utils/DisplayObjectUtils.h"
#include "framework/utils/ImageUtils.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/display/Quad.h"

namespace {

// Null when the sprite has no children or its first child is no image, so callers must check.
platform::Image* pictureOf(const platform::Sprite& sprite) {
    return sprite.numChildren() > 0 ? dynamic_cast<platform::Image*>(sprite.getChildAt(0)) : nullptr;
}

}  // namespace

// The line ends half a circle above the stage's middle: with a stage height of 640 and a circle
// width of 66 it is 320 - 33 = 287 long.
LetterGuide::LetterGuide(int collectionCircleWidth)
    : _collectionCircleWidth(collectionCircleWidth),
      _guideHeight(static_cast<int>(ImageUtils::appHeight() / 2.0 - collectionCircleWidth / 2.0)) {
    const double w = collectionCircleWidth;

    _dashedLine = DisplayObjectUtils::createDashedLine(_guideHeight, LINE_THICKNESS, 0xFFFFFF, 10);
    if (auto* picture = pictureOf(*_dashedLine)) _textures.push_back(picture->texture());
    _dashedLine->setRotation(std::numbers::pi / 2);
    _dashedLine->setX(w / 2 + 1.5);
    addChild(_dashedLine);

    _rippleLayer = platform::make<platform::Sprite>();
    for (int k = 0; k < 2; ++k) {
        auto ripple = makeCircle();
        ripple->setAlpha(0);
        _rippleLayer->addChild(ripple);
        _ripples.push_back(ripple);
    }
    addChild(_rippleLayer);

    _collectionCircle = makeCircle();
    addChild(_collectionCircle);
}

std::shared_ptr<platform::Sprite> LetterGuide::makeCircle() {
    auto circle =
        DisplayObjectUtils::createCircle(_collectionCircleWidth / 2, 0x000000, true, CIRCLE_LINE_THICKNESS);
    if (auto* picture = pictureOf(*circle)) _textures.push_back(picture->texture());
    // Top edge just above the guide's end, centred on the landing line.
    const double cw = circle->width(), ch = circle->height();
    // The pivot in the middle lets a ripple grow evenly to all sides. The position adds the half
    // size back, so a circle 66 wide sits at x 33 and its left edge stays at 0.
    circle->setPivotX(cw / 2);
    circle->setPivotY(ch / 2);
    circle->setPosition(cw / 2, _guideHeight - 1.5 + ch / 2);
    return circle;
}

void LetterGuide::show() {
    // A running fade must end before the alpha is read: one that has just started may still show 1
    // and would go on to hide the guide.
    platform::TweenKit::killTweensOf(sharedFromThis());
    if (alpha() != 1)
        platform::TweenKit::to(sharedFromThis(), 0.15, {.props = {platform::TweenProp::alpha(1)}});
}

void LetterGuide::hide() {
    platform::TweenKit::killTweensOf(sharedFromThis());
    if (alpha() != 0)
        platform::TweenKit::to(sharedFromThis(), 0.65, {.props = {platform::TweenProp::alpha(0)}});
}

std::uint32_t LetterGuide::collectionCircleColor() const {
    auto* picture = pictureOf(*_collectionCircle);
    return picture ? picture->color() : 0xFFFFFF;
}

void LetterGuide::setCollectionCircleColor(std::uint32_t color) {
    if (auto* picture = pictureOf(*_collectionCircle)) picture->setColor(color);
}

void LetterGuide::showResponseTimeFeedback(double responseTimeAccuracy) {
    // The limit itself counts as late: 0.05 is on time, 0.1 is not.
    const bool onTime = responseTimeAccuracy < ON_TIME;
    setCollectionCircleColor(onTime ? 0xFFFF99 : 0x663333);
    // The call targets this guide, so its disposal cancels it.
    platform::Juggler::main().delayCall([this] { setCollectionCircleColor(0xFFFFFF); }, 0.2,
                                        sharedFromThis());
    if (!onTime) return;
    for (int k = 0; k < 2; ++k) {
        auto ripple = _ripples[k];
        ripple->setAlpha(1);
        // The first ripple grows to 1.1 at once, the second to 1.3 from 0.1 to 0.35 seconds.
        platform::TweenKit::to(
            ripple, 0.25,
            {.props = {platform::TweenProp::alpha(0), platform::TweenProp::scale(1.1 + 0.2 * k)},
             .delay = 0.1 * k,
             .onComplete = [ripple] {
                 // Back to the circle's own size, or the next answer's ripple would start already
                 // grown.
                 ripple->setScale(1);
                 ripple->setAlpha(0);
             }});
    }
}

void LetterGuide::dispose() {
    if (isDisposed()) return;
    platform::Sprite::dispose();
    // The textures go after the sprite's own disposal, so the pictures that draw them are taken
    // down first.
    for (const auto& texture : _textures) {
        if (texture) texture->disposeWithParents();
    }
    _textures.clear();
}

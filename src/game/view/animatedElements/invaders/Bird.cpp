#include "game/view/animatedElements/invaders/Bird.h"

#include <cstdint>
#include <numbers>

#include "framework/utils/DisplayObjectUtils.h"
#include "framework/utils/ImageUtils.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/Random.h"

namespace {

std::uint32_t randomColor() {
    return static_cast<std::uint32_t>(0xFFFFFF * platform::randomNumber());
}

}  // namespace

Bird::Bird(std::shared_ptr<BirdVO> birdVO) : _birdVO(std::move(birdVO)) {
    const std::uint32_t lineColor = randomColor();
    const std::uint32_t fillColor = randomColor();
    auto shape = DisplayObjectUtils::createVectorPolygon(
        NUM_SIDES, BODY_SIZE, BODY_SIZE, -std::numbers::pi / 2, lineColor, LINE_THICKNESS, false, fillColor);
    _body = DisplayObjectUtils::getSpriteFromVectorShape(*shape, false);
    ImageUtils::centerRegistrationPoint(_body);
    if (_birdVO) _body->setPosition(_birdVO->startX, _birdVO->startY);
    addChild(_body);
}

void Bird::seek() {
    if (!_birdVO) return;
    // Exponential ease-in: the bird hangs back, then swoops, arriving just as
    // the note's time is up.
    platform::TweenKit::to(
        _body, _birdVO->targetTime,
        {.props = {platform::TweenProp::x(_birdVO->targetX), platform::TweenProp::y(_birdVO->targetY)},
         .ease = platform::Ease::expoIn});
}

void Bird::success(Callback callback) {
    // Only y is taken over: the seek keeps steering x, so the bird veers up
    // from wherever it was heading.
    const double offTop = -ImageUtils::appHeight() - OFF_STAGE_MARGIN;
    platform::TweenKit::to(_body, SUCCESS_SECONDS,
                           {.props = {platform::TweenProp::y(offTop)},
                            .ease = platform::Ease::expoIn,
                            .onComplete = [callback = std::move(callback)] {
                                if (callback) callback();
                            }});
}

void Bird::thwarted(Callback callback) {
    // The whole bird moves, not the body: scaling it about its origin (the
    // stage's top edge) flips the body over as it is carried down.
    const double offBottom = ImageUtils::appHeight() + OFF_STAGE_MARGIN;
    platform::TweenKit::to(
        static_cast<platform::DisplayObject*>(this), THWARTED_SECONDS,
        {.props = {platform::TweenProp::alpha(THWARTED_ALPHA), platform::TweenProp::scaleY(THWARTED_SCALE_Y),
                   platform::TweenProp::y(offBottom)},
         .ease = platform::Ease::expoIn,
         .onComplete = [callback = std::move(callback)] {
             if (callback) callback();
         }});
}

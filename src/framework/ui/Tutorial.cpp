/*
 * Shows a gesture hand over a point and, in press mode, pulses it with a repeating timeline until
 * the step is over. The constructor builds the hand transparent and then picks the animation by
 * mode. Both complete and dispose kill the timeline and drop the pointer, so no pulse goes on
 * against a hand that is fading or gone.
 */
#include "framework/ui/Tutorial.h"

#include <iostream>

#include "framework/utils/ImageUtils.h"
#include "platform/anim/TweenKit.h"
#include "platform/display/Quad.h"

using platform::TweenProp;

Tutorial::Tutorial(platform::TexturePtr gestureTexture, std::string tutorialMode,
                   std::optional<platform::Point> targetPoint, bool mirrorGestureImage)
    : _gestureTexture(std::move(gestureTexture)),
      _tutorialMode(std::move(tutorialMode)),
      _targetPoint(targetPoint),
      _mirrorGestureImage(mirrorGestureImage) {
    _gestureSprite = platform::make<platform::Sprite>();
    if (_gestureTexture) _gestureSprite->addChild(platform::make<platform::Image>(_gestureTexture));
    _gestureSprite->setAlpha(0);
    if (_mirrorGestureImage) _gestureSprite->setScaleX(-1);
    ImageUtils::centerRegistrationPoint(_gestureSprite);
    addChild(_gestureSprite);
    if (_targetPoint) _gestureSprite->setPosition(_targetPoint->x, _targetPoint->y);
    setTouchable(false);

    if (_tutorialMode == TutorialMode::PRESS) {
        // Only this path makes the hand opaque; with an unknown mode the error is logged and the
        // hand stays in place but unseen.
        startPressAnimation();
    } else if (_tutorialMode != TutorialMode::SWIPE) {
        std::cerr << "Error: Tutorial Mode not found\n";
    }
}

void Tutorial::startPressAnimation() {
    // The mirror lives in the sign of scaleX, so the targets must carry it too: going from -1 to
    // 0.9 would squeeze the hand through zero width and flip it.
    const double s = _mirrorGestureImage ? -1 : 1;
    const double s9 = _mirrorGestureImage ? -0.9 : 0.9;
    _gestureSprite->setAlpha(1);
    _tweenTimeline = platform::Timeline::make({.repeat = 10000});
    // The starts lie 0.4 s apart and each tween lasts 0.2 s: press from 0 to 0.2, hold to 0.4,
    // release to 0.6. The repeat is a count, not endless; 10000 passes last about 100 minutes.
    _tweenTimeline->insertMultiple(
        {platform::TweenKit::make(_gestureSprite, 0.2,
                                  {.props = {TweenProp::scaleX(s9), TweenProp::scaleY(0.9)}}),
         platform::TweenKit::make(_gestureSprite, 0.2,
                                  {.props = {TweenProp::scaleX(s), TweenProp::scaleY(1)}})},
        0, platform::TweenAlign::Start, 0.4);
}

void Tutorial::complete(std::function<void()> callback) {
    if (_tweenTimeline) _tweenTimeline->kill();
    _tweenTimeline = nullptr;
    // The fade targets the hand, so disposing the hand drops it without calling back.
    platform::TweenKit::to(_gestureSprite, 0.2,
                           {.props = {TweenProp::alpha(0)}, .onComplete = [callback = std::move(callback)] {
                                // The default callback is an empty std::function, and calling one
                                // throws.
                                if (callback) callback();
                            }});
}

void Tutorial::dispose() {
    // The pulse stops before the base class disposes the hand it scales.
    if (_tweenTimeline) _tweenTimeline->kill();
    _tweenTimeline = nullptr;
    platform::Sprite::dispose();
}

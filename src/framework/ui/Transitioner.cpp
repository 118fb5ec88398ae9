/*
 * Covers or uncovers the stage by fading one of two full-size quads, black or white. Each
 * transition first sets both quads to a known opacity, so the result does not depend on how the
 * last one ended. It then hands one quad to fade, which runs the tween and attaches the caller's
 * callback to its end.
 */
#include "framework/ui/Transitioner.h"

#include "framework/utils/ImageUtils.h"
#include "platform/anim/Juggler.h"

Transitioner::Transitioner(double tweenTime)
    : _tweenTime(tweenTime),
      _screenBlack(platform::make<platform::Quad>(ImageUtils::appWidth(), ImageUtils::appHeight(), 0x000000)),
      _screenWhite(
          platform::make<platform::Quad>(ImageUtils::appWidth(), ImageUtils::appHeight(), 0xFFFFFF)) {
    // The curtain starts clear, and being untouchable it lets touches through to what lies below
    // even while it covers the stage.
    _screenBlack->setAlpha(0);
    _screenWhite->setAlpha(0);
    addChild(_screenBlack);
    addChild(_screenWhite);
    setTouchable(false);
}

void Transitioner::transitionIn(OrvaneCallback callback, const std::string& mode, double tweenTime,
                                std::vector<std::any> onCompleteArgs) {
    _screenBlack->setAlpha(1);
    _screenWhite->setAlpha(1);
    if (mode == TransitionerMode::FADE_BLACK) {
        // White lies above black, so left opaque it would hide the black quad's fade.
        _screenWhite->setAlpha(0);
        fade(_screenBlack, 0, tweenTime, std::move(callback), std::move(onCompleteArgs));
    } else if (mode == TransitionerMode::FADE_WHITE) {
        // Black must go too, or the fading white would uncover black instead of the scene.
        _screenBlack->setAlpha(0);
        fade(_screenWhite, 0, tweenTime, std::move(callback), std::move(onCompleteArgs));
    } else {
        // "none", and any mode nobody knows: uncovered at once, and the scene
        // still hears the end of its fade.
        _screenBlack->setAlpha(0);
        _screenWhite->setAlpha(0);
        fade(_screenBlack, 0, 0, std::move(callback), std::move(onCompleteArgs));
    }
}

void Transitioner::transitionOut(OrvaneCallback callback, const std::string& mode, double tweenTime,
                                 std::vector<std::any> onCompleteArgs) {
    _screenBlack->setAlpha(0);
    _screenWhite->setAlpha(0);
    if (mode == TransitionerMode::FADE_BLACK) {
        fade(_screenBlack, 1, tweenTime, std::move(callback), std::move(onCompleteArgs));
    } else if (mode == TransitionerMode::FADE_WHITE) {
        fade(_screenWhite, 1, tweenTime, std::move(callback), std::move(onCompleteArgs));
    } else {
        // Other modes leave the stage uncovered; the tween from 0 to 0 in no time exists to
        // deliver the callback.
        fade(_screenBlack, 0, 0, std::move(callback), std::move(onCompleteArgs));
    }
}

// Halfway through the time the cubic has covered 0.125 of the way: a quad fading from 1 to 0 is
// still at 0.875, and one fading from 0 to 1 has reached 0.125.
void Transitioner::fade(const std::shared_ptr<platform::Quad>& quad, double toAlpha, double time,
                        OrvaneCallback callback, std::vector<std::any> args) {
    // The cubic t^3: a fade-in stays dark for most of its time and clears
    // quickly at the end.
    _tween = platform::Juggler::main().tween(quad, time, {platform::TweenProp::alpha(toAlpha)},
                                             platform::Ease::cubicIn);
    if (callback) _tween->setOnComplete(platform::AnimCallback(std::move(callback), std::move(args)));
}

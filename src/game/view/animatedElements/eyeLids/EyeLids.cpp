/*
 * Places one lid at the top and a mirrored one at the bottom of the screen, and tweens them
 * towards the centre and back. The constructor works out each lid's open y once and keeps it as
 * the place to return to. A blink is one aperture() call, which gives lids and lashes the same
 * amount, time and yoyo so that they stay in step.
 */
#include "game/view/animatedElements/eyeLids/EyeLids.h"

#include "framework/utils/ImageUtils.h"
#include "platform/anim/TweenKit.h"

EyeLids::EyeLids() {
    const int H = ImageUtils::appHeight();
    _screenCenterY = H / 2;

    _bottomLid = platform::make<Lid>(NUM_LASHES);
    _topLid = platform::make<Lid>(NUM_LASHES);
    _openTopY = -_topLid->lidHeight() + OPEN_SHOWING;
    _openBottomY = H - OPEN_SHOWING;

    // Flipped about its lash edge, the bottom lid runs off the bottom of the screen.
    _bottomLid->setScaleY(-1);
    _bottomLid->setPivotY(_bottomLid->lidHeight());
    _bottomLid->setY(_openBottomY);
    _topLid->setY(_openTopY);

    addChild(_bottomLid);
    addChild(_topLid);
}

void EyeLids::blink() {
    aperture(BLINK_AMOUNT, BLINK_TIME, true);
}

void EyeLids::aperture(double amount, double tweenTime, bool yoyo) {
    const double c = _screenCenterY;
    // Both lids travel c * amount: with a height of 600 and an amount of 0.95 each moves 285, the
    // bottom one from 570 to 285.
    moveLid(_topLid, c * amount + _openTopY, _openTopY, tweenTime, yoyo);
    moveLid(_bottomLid, c * (1 - amount) + c - OPEN_SHOWING, _openBottomY, tweenTime, yoyo);
    _topLid->closeLashes(amount, tweenTime, yoyo);
    _bottomLid->closeLashes(amount, tweenTime, yoyo);
}

void EyeLids::moveLid(const LidPtr& lid, double targetY, double openY, double tweenTime, bool yoyo) {
    platform::TweenVars vars{
        .props = {platform::TweenProp::y(targetY)}, .repeat = yoyo ? 1 : 0, .yoyo = yoyo};
    // A yoyo returns to the y it began at, so one begun on a partly closed lid needs this second
    // tween to reach openY.
    if (yoyo && lid->y() != openY) {
        std::weak_ptr<Lid> weakLid = lid;
        vars.onComplete = [weakLid, openY, tweenTime] {
            if (auto l = weakLid.lock())
                platform::TweenKit::to(l, tweenTime, {.props = {platform::TweenProp::y(openY)}});
        };
    }
    platform::TweenKit::to(lid, tweenTime, std::move(vars));
}

/*
 * Builds an eyelid from a picture scaled to the stage width and a row of randomly shaped lashes
 * set along a curve, then squashes and shifts the lashes as the lid closes. The constructor must
 * size the picture first, because the curve is derived from its height and addLashes() reads the
 * curve. The lashes sit in a sprite of their own, so closeLashes() tweens that one sprite and
 * leaves the picture alone.
 */
#include "game/view/animatedElements/eyeLids/Lid.h"

#include <algorithm>
#include <cmath>

#include "assets/Assets.h"
#include "framework/utils/DisplayObjectUtils.h"
#include "framework/utils/ImageUtils.h"
#include "framework/utils/MathUtils.h"
#include "platform/anim/TweenKit.h"
#include "platform/display/Quad.h"

namespace {

// Kept at 1 or more because lash positions are divided by it.
int contentScale() {
    return std::max(1, ImageUtils::scaleFactor());
}

}  // namespace

Lid::Lid(int numLashes) : _numLashes(std::max(0, numLashes)) {
    const double W = ImageUtils::appWidth();
    platform::TexturePtr picture = Assets::MANAGER.getTexture("lid");

    _lid = platform::make<OrvaneSprite>();
    // Without a picture the scale stays 1 and the height 0, so the lid has lashes but no visible
    // skin.
    if (picture && picture->width() > 0) {
        _lidScale = W / picture->width();
        _lid->addChild(platform::make<platform::Image>(picture));
        _lidPictureHeight = picture->height() * _lidScale;
    }
    _lid->setScaleX(_lidScale);
    _lid->setScaleY(_lidScale);
    _lidHeight = static_cast<int>(_lidPictureHeight);

    // The curve is laid out at twice the displayed size, and the scale of the lashes sprite halves
    // it again. For a picture 300 high the ends lie at 600 and the control point at 500, so the
    // middle of the curve is at 550, shown at 275 against 300 at the ends.
    _curveWidth = static_cast<int>(2 * W);
    _curveHeight = static_cast<int>(_lidPictureHeight * 2);
    _controlPoint = {static_cast<double>(_curveWidth / 2),
                     static_cast<double>(static_cast<int>(_curveHeight - _curveHeight / 6.0))};

    addChild(_lid);
    _lashes = platform::make<platform::Sprite>();
    addChild(_lashes);
    addLashes();
}

void Lid::addLashes() {
    const int s = contentScale();
    const platform::Point start{0, static_cast<double>(_curveHeight)};
    const platform::Point end{static_cast<double>(_curveWidth), static_cast<double>(_curveHeight)};
    for (int i = 0; i < _numLashes; ++i) {
        // Runs from 0 to just under 1, so no lash stands on the curve's right end. With no lashes
        // the loop is skipped and nothing is divided by zero.
        const double t = static_cast<double>(i) / _numLashes;
        // The lashes are longest at 0.7 of the way along.
        const double m = LASH_SIZE_MULTIPLIER - std::abs(-0.7 + t);
        auto texture = DisplayObjectUtils::getTextureFromVectorShape(*createVectorLashShape(m));
        // Every lash is a random shape with a texture of its own, so each one is queued for
        // disposal.
        _textureDisposalQueue.push_back(texture);

        auto lash = platform::make<platform::Sprite>();
        lash->addChild(platform::make<platform::Image>(texture));
        // Puts the pivot in the middle of the base, so that the rotation below leans the lash
        // without moving its foot off the curve.
        lash->setPivotX(lash->width() / 2);
        // Drawn hanging down from its base, the lash is turned to stand up.
        lash->setScaleY(-1);

        const platform::Point p = MathUtils::quadraticBezierPoint(t, start, end, _controlPoint);
        lash->setPosition(p.x / s + MathUtils::getRandomNumberInRange(-10, 10),
                          p.y / s + MathUtils::getRandomNumberInRange(-1, 1) - LASH_LINE_SIZE / 2);
        // Fans the lashes out: the first leans by -0.4 radians, and with 12 lashes the last by
        // about 0.52.
        lash->setRotation(-0.4 + t);
        _lashes->addChild(lash);
    }
    // Positions were divided by s, so this scale shows them at half the curve's coordinates
    // whatever s is.
    _lashesRestScale = s / 2.0;
    _lashes->setScaleX(_lashesRestScale);
    _lashes->setScaleY(_lashesRestScale);
}

std::shared_ptr<platform::VectorShape> Lid::createVectorLashShape(double multiplier) {
    // Sizes are cut to whole pixels: on an 800 by 600 stage a multiplier of 1.05 gives a lash 21
    // wide and 420 long. The random factors bend its two sides separately, with both control
    // points in the upper half of the length.
    const double w = static_cast<int>(ImageUtils::appWidth() / 40.0 * multiplier);
    const double h = static_cast<int>(ImageUtils::appHeight() / 1.5 * multiplier);
    const double r1 = MathUtils::getRandomNumberInRange(0, 1);
    const double r2 = MathUtils::getRandomNumberInRange(0, 1);
    const double r3 = MathUtils::getRandomNumberInRange(0, 1);
    const double r4 = MathUtils::getRandomNumberInRange(0, 1);
    const platform::Point c1{w / 1.5 * r1, h / 2 * r2};
    const platform::Point c2{w / 3 * r3, h / 2 * r4};

    auto shape = std::make_shared<platform::VectorShape>();
    shape->lineStyle(LASH_LINE_SIZE * multiplier, 0x000000);
    shape->beginFill(LASH_FILL_COLOR);
    shape->moveTo(0, 0);
    shape->curveTo(c1.x, c1.y, w / 2, h);
    shape->curveTo(c2.x, c2.y, w, 0);
    shape->endFill();
    return shape;
}

void Lid::closeLashes(double amount, double tweenTime, bool yoyo) {
    // The squash pulls the lashes towards the sprite's top, and this shift brings them back down
    // to the lid's edge. With a picture 300 high, a content scale of 1 and an amount of 0.95, the
    // shift is 256 and the curve's ends at 600 shrink to 30, so they land at 286.
    const double targetY = static_cast<int>(_lidPictureHeight * amount * 0.9);
    // Absolute: a close of 0 opens the lashes to a y scale of 1.
    const double targetScaleY = 1 - amount;
    platform::TweenVars vars{
        .props = {platform::TweenProp::y(targetY), platform::TweenProp::scaleY(targetScaleY)},
        .repeat = yoyo ? 1 : 0,
        .yoyo = yoyo};
    if (yoyo) {
        // The comparison is exact: a yoyo that begins at precisely these values comes back to them
        // by itself, while from any other state its return leg would stop short of rest, so a
        // further tween is chained.
        const bool fromRest = _lashes->y() == lashesRestY() && _lashes->scaleY() == _lashesRestScale;
        if (!fromRest) {
            // The callback holds the sprite weakly and copies the rest values, so it needs neither
            // this lid nor the sprite to be alive when it runs.
            std::weak_ptr<platform::Sprite> weakLashes = _lashes;
            const double restY = lashesRestY(), restScaleY = _lashesRestScale;
            vars.onComplete = [weakLashes, restY, restScaleY, tweenTime] {
                if (auto lashes = weakLashes.lock()) {
                    platform::TweenKit::to(
                        lashes, tweenTime,
                        {.props = {platform::TweenProp::y(restY), platform::TweenProp::scaleY(restScaleY)}});
                }
            };
        }
    }
    platform::TweenKit::to(_lashes, tweenTime, std::move(vars));
}

/*
 * Darkens the screen, fades a moon in at its centre and lets stars stream, then fades moon and
 * veil out together. The constructor builds all layers once, with veil and moon at alpha 0, and a
 * play only moves alphas and starts the stars. Timings and upgrade level come from the record
 * given at construction; the one passed to a play is ignored.
 */
#include "game/view/animatedElements/environment/Moon.h"

#include "assets/Assets.h"
#include "framework/utils/ImageUtils.h"
#include "game/view/animatedElements/environment/EnvironmentUtils.h"
#include "platform/anim/TweenKit.h"
#include "platform/display/Quad.h"

Moon::Moon(std::shared_ptr<MoonVO> vo)
    : _vo(vo ? std::move(vo) : std::make_shared<MoonVO>()), _eyeRadius(0.45 * ImageUtils::appHeight()) {
    const MoonVO& v = *_vo;
    _vignette = platform::make<Backgrounder>(0x000000, VignetteMode::DARK);
    _vignette->setAlpha(0);
    addChild(_vignette);

    _stars =
        EnvironmentUtils::createParticleSystem(v.pexParticleClass, v.pngParticleClass, 75 * v.powerUpLevel);
    _stars->setEmitterXVariance(300);
    addChild(_stars);
    ImageUtils::position(_stars, ImageUtils::CENTER);

    _moon = platform::make<platform::Sprite>();
    if (auto texture = Assets::MANAGER.getTexture("moon")) {
        _moon->addChild(platform::make<platform::Image>(texture));
        if (texture->width() > 0) {
            // Fits half the picture's width to the eye radius: with a radius of 180, a picture 200
            // wide gets 180 / 100 = 1.8 and shows 360 wide.
            const double scale = _eyeRadius / (texture->width() / 2);
            _moon->setScaleX(scale);
            _moon->setScaleY(scale);
        }
    }
    addChild(_moon);
    _moon->setAlpha(0);
    ImageUtils::position(_moon, ImageUtils::CENTER);
}

std::shared_ptr<platform::ColorMatrixFilter> Moon::filterFor(int powerUpLevel) {
    std::uint32_t tintColor = 0xFFFFFF;
    double tintAmount = 0;
    if (powerUpLevel >= 3) tintColor = 0x9D9816;
    // Dividing by 20.0 keeps the fraction: level 4 gives 0.2 and level 5 gives 0.25. Level 3 has
    // the colour but still an amount of 0.
    if (powerUpLevel >= 4) tintAmount = powerUpLevel / 20.0;
    auto filter = std::make_shared<platform::ColorMatrixFilter>();
    filter->tint(tintColor, tintAmount).adjustBrightness(-0.2);
    return filter;
}

void Moon::animate(const NoteActionVO&) {
    using platform::TweenKit;
    using platform::TweenProp;
    const MoonVO& v = *_vo;
    // Vignette and moon are children of this moon: its disposal drops their
    // tweens unplayed, so the callback may hold `this`.
    TweenKit::to(_vignette, v.tweenTimeIn,
                 {.props = {TweenProp::alpha(v.vignetteAlpha)}, .onComplete = [this] {
                      TweenKit::to(_vignette, _vo->tweenTimeOut,
                                   {.props = {TweenProp::alpha(0)}, .delay = 0.25});
                      TweenKit::to(_moon, _vo->tweenTimeOut, {.props = {TweenProp::alpha(0)}, .delay = 0.25});
                  }});
    // The moon needs a quarter of the veil's time, so with 4 seconds it is full after 1 and stays
    // until the veil's callback fades both.
    TweenKit::to(_moon, v.tweenTimeIn / 4, {.props = {TweenProp::alpha(1)}});
    _stars->start(v.tweenTimeIn);
    _moon->setFilter(filterFor(v.powerUpLevel));
}

void Moon::dispose() {
    // The stars sit on the main juggler as well as in this sprite, so they are taken off it before
    // the base class disposes the children.
    EnvironmentUtils::releaseParticleSystem(_stars);
    platform::Sprite::dispose();
}

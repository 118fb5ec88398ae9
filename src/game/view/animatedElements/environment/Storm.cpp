/*
 * Darkens the screen and runs one particle burst over it, both for the fade-in time; the veil then
 * fades out in its own time. Both layers are built once and reused by every play, with the timings
 * of the record given at construction.
 */
#include "game/view/animatedElements/environment/Storm.h"

#include "framework/utils/ImageUtils.h"
#include "game/view/animatedElements/environment/EnvironmentUtils.h"
#include "platform/anim/TweenKit.h"

Storm::Storm(std::shared_ptr<StormVO> vo) : _vo(vo ? std::move(vo) : std::make_shared<StormVO>()) {
    _vignette = platform::make<Backgrounder>(0x000000, VignetteMode::DARK);
    _vignette->setAlpha(0);
    addChild(_vignette);
    // No capacity is passed, so the definition's own limit holds.
    _particles =
        EnvironmentUtils::createParticleSystem(_vo->pexStormParticleClass, _vo->pngStormParticleClass);
    addChild(_particles);
    ImageUtils::position(_particles, ImageUtils::CENTER);
}

void Storm::animate(const NoteActionVO&) {
    using platform::TweenKit;
    using platform::TweenProp;
    // The vignette is a child of this storm: its disposal drops the tween
    // unplayed, so the callback may hold `this`.
    TweenKit::to(_vignette, _vo->tweenTimeIn,
                 {.props = {TweenProp::alpha(_vo->vignetteAlpha)}, .onComplete = [this] {
                      TweenKit::to(_vignette, _vo->tweenTimeOut, {.props = {TweenProp::alpha(0)}});
                  }});
    _particles->start(_vo->tweenTimeIn);
}

void Storm::dispose() {
    // Takes the particles off the main juggler before the children are disposed.
    EnvironmentUtils::releaseParticleSystem(_particles);
    platform::Sprite::dispose();
}

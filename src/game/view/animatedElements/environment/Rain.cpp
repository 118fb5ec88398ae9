/*
 * Sends clouds across the screen from both sides under a dark veil. The constructor places each
 * cloud at a random height just off its edge and notes that x; a play tweens every cloud to the
 * opposite side, raining on the way, and puts it back afterwards. The cloud list and the list of
 * waiting positions share one index, so they must grow together.
 */
#include "game/view/animatedElements/environment/Rain.h"

#include "framework/utils/ImageUtils.h"
#include "game/view/animatedElements/environment/EnvironmentUtils.h"
#include "platform/anim/TweenKit.h"

Rain::Rain(std::shared_ptr<RainVO> vo)
    : _vo(vo ? std::move(vo) : std::make_shared<RainVO>()),
      _cloudContainer(platform::make<platform::Sprite>()) {
    const RainVO& v = *_vo;
    const double W = ImageUtils::appWidth();
    const double H = ImageUtils::appHeight();
    addChild(_cloudContainer);
    const int n = v.numClouds;
    for (int i = 0; i < n; ++i) {
        auto cloud = platform::make<RainCloud>(v.rainDropsPerSec);
        // With a multiplier of 1 the scale lies in [1, 1.5). It is set before the width and height
        // are read below, so the off-screen positions fit the enlarged cloud.
        const double scale = 1 + EnvironmentUtils::random() * 0.5 * v.cloudScaleMultiplier;
        cloud->setScaleX(scale);
        cloud->setScaleY(scale);
        const double leftX = static_cast<int>(-(cloud->width() + EnvironmentUtils::random() * 50));
        const double rightX = static_cast<int>(W + EnvironmentUtils::random() * 50);
        // For odd counts the left side takes the larger half.
        cloud->setX(i < n / 2.0 ? leftX : rightX);
        // Puts the cloud's lower edge between 0 and H: for H 400, height 100 and a draw of 0.5, y
        // is 100 and the edge is at 200.
        cloud->setY(EnvironmentUtils::random() * H - cloud->height());
        _cloudContainer->addChild(cloud);
        _clouds.push_back(cloud);
        _waitingX.push_back(cloud->x());
    }
    _vignette = platform::make<Backgrounder>(0x000000, VignetteMode::DARK);
    _vignette->setAlpha(0);
    addChild(_vignette);
}

void Rain::animate(const NoteActionVO&) {
    using platform::TweenKit;
    using platform::TweenProp;
    const RainVO& v = *_vo;
    // Every target below is a child of this rain: its disposal drops the
    // tweens unplayed, so the callbacks may hold `this` and the cloud.
    TweenKit::to(_vignette, v.tweenTimeIn,
                 {.props = {TweenProp::alpha(v.vignetteAlpha)}, .onComplete = [this] {
                      TweenKit::to(_vignette, _vo->tweenTimeOut, {.props = {TweenProp::alpha(0)}});
                  }});
    const double W = ImageUtils::appWidth();
    const int k = static_cast<int>(_clouds.size());
    for (int i = 0; i < k; ++i) {
        RainCloud* cloud = _clouds[static_cast<std::size_t>(i)].get();
        // Same split as in the constructor: of 3 clouds, 0 and 1 go right and 2 goes left.
        const double endX = i < k / 2.0 ? static_cast<int>(W) : static_cast<int>(-cloud->width());
        const double waitX = _waitingX[static_cast<std::size_t>(i)];
        // Random durations and delays spread the clouds out: the last may finish almost 3 seconds
        // after the veil has begun to fade.
        TweenKit::to(_clouds[static_cast<std::size_t>(i)], v.tweenTimeIn + EnvironmentUtils::random() * 2,
                     {.props = {TweenProp::x(endX)},
                      .delay = EnvironmentUtils::random(),
                      .onStart = [cloud] { cloud->start(); },
                      .onComplete =
                          [cloud, waitX] {
                              cloud->stop();
                              cloud->setX(waitX);
                          }});
    }
}

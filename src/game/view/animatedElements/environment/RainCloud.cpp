/*
 * Shows a cloud picture and, between start and stop, makes drops and moves them from a per-frame
 * handler. The drops lie in their own container, added first so that they come out from behind the
 * picture. Stopping empties that container but keeps the time since the last drop, which counts
 * towards the next start.
 */
#include "game/view/animatedElements/environment/RainCloud.h"

#include "assets/Assets.h"
#include "game/view/animatedElements/environment/EnvironmentUtils.h"
#include "platform/display/Quad.h"
#include "platform/events/Event.h"

RainCloud::RainCloud(int rainDropPerSec)
    : _rainDropsPerSec(rainDropPerSec),
      _dropContainer(platform::make<platform::Sprite>()),
      _cloudSprite(platform::make<platform::Sprite>()) {
    addChild(_dropContainer);
    if (auto texture = Assets::MANAGER.getTexture("cloud"))
        _cloudSprite->addChild(platform::make<platform::Image>(texture));
    addChild(_cloudSprite);
}

void RainCloud::start() {
    _raining = true;
    // The handler is on this cloud itself, so it cannot outlive it.
    _eventManager->addEventListener(this, platform::EventType::ENTER_FRAME, [this](platform::Event& e) {
        onFrame(static_cast<platform::EnterFrameEvent&>(e).passedTime());
    });
}

void RainCloud::stop() {
    _raining = false;
    _eventManager->removeEventListener(this, platform::EventType::ENTER_FRAME);
    _dropContainer->removeChildren(0, -1, true);
}

void RainCloud::onFrame(double passedTime) {
    _timeSinceLastDrop += passedTime;
    // At 4 drops a second one is due after 0.25 seconds. A rate of 0 or less makes none; without
    // the check a negative rate would pass the time test on every frame.
    if (_rainDropsPerSec > 0 && _timeSinceLastDrop >= 1.0 / _rainDropsPerSec) {
        if (auto texture = Assets::MANAGER.getTexture("rainDrop")) {
            auto drop = platform::make<platform::Image>(texture);
            drop->setX(EnvironmentUtils::random() * _cloudSprite->width());
            drop->setY(0);
            _dropContainer->addChild(drop);
        }
        // The surplus is dropped, not carried over, so a long frame yields one drop at most.
        _timeSinceLastDrop = 0;
    }
    // Scaled by the frame's time, so speed does not depend on frame rate: 0.02 seconds moves a
    // drop 6 units.
    const double fall = FALL_RATE * passedTime;
    for (int i = 0; i < _dropContainer->numChildren(); ++i) {
        auto* drop = _dropContainer->getChildAt(i);
        drop->setY(drop->y() + fall);
    }
}

void RainCloud::dispose() {
    _eventManager->removeAllListeners();
    platform::Sprite::dispose();
}

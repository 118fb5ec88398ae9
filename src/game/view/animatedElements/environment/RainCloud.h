#pragma once

#include <memory>

#include "framework/events/EventManager.h"
#include "platform/display/DisplayObjectContainer.h"

// One cloud of the rain: while it rains it drops a drop now and then from
// somewhere under its picture, and every drop falls until the rain stops.
class RainCloud : public platform::Sprite {
public:
    // In the cloud's own (scaled) units per second.
    static constexpr double FALL_RATE = 300;

    explicit RainCloud(int rainDropPerSec = 4);

    void start();
    // Stops raining and removes every drop.
    void stop();
    bool isRaining() const { return _raining; }
    void dispose() override;

    // One frame of rain (the per-frame handler's work).
    void onFrame(double passedTime);

    int rainDropsPerSec() const { return _rainDropsPerSec; }
    int numDrops() const { return _dropContainer->numChildren(); }
    const std::shared_ptr<platform::Sprite>& dropContainer() const { return _dropContainer; }
    const std::shared_ptr<platform::Sprite>& cloudSprite() const { return _cloudSprite; }

private:
    int _rainDropsPerSec;
    double _timeSinceLastDrop = 0;
    bool _raining = false;
    std::shared_ptr<platform::Sprite> _dropContainer;
    std::shared_ptr<platform::Sprite> _cloudSprite;
    std::unique_ptr<EventManager> _eventManager = std::make_unique<EventManager>();
};

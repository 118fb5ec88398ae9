#pragma once

#include <memory>
#include <vector>

#include "framework/events/EventManager.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/EventDispatcher.h"
#include "rings/ColoredRing.h"
#include "rings/WendrillaData.h"

// The splash's backdrop: fourteen concentric coloured rings about this object's
// origin, innermost drawn first, with a ripple running outward through them
// every ANIMATION_TIME seconds and whenever the left arrow is pressed. It hears
// frames and keys on itself, so it ripples only while it is on the stage.
class Wendrilla : public platform::Sprite {
public:
    static constexpr double ANIMATION_TIME = 1.5;
    static constexpr int LEFT_ARROW_KEY_CODE = 37;
    // Each ring starts its ripple this much after the one inside it, and each
    // leg of a ring's ripple takes as long.
    static constexpr double RIPPLE_STEP = 0.15;

    explicit Wendrilla(bool randomize = true);
    ~Wendrilla() override;

    // Stops the timed and the key ripples; ripples under way run to their end.
    void close();

    void onMade() override;

    const WendrillaData& data() const { return *_data; }
    // Innermost first.
    const std::vector<ColoredRingPtr>& rings() const { return _rings; }
    double timeAccumulator() const { return _timeAccumulator; }

private:
    void onEnterFrame(double passedTime);
    void ripple();

    std::unique_ptr<WendrillaData> _data;
    std::shared_ptr<platform::Sprite> _ringContainer;
    std::vector<ColoredRingPtr> _rings;
    double _timeAccumulator = ANIMATION_TIME;
    std::unique_ptr<EventManager> _eventManager = std::make_unique<EventManager>();
};

using WendrillaPtr = std::shared_ptr<Wendrilla>;

#pragma once

#include <memory>

#include "platform/display/DisplayObjectContainer.h"
#include "rings/ColoredRingVO.h"

// One ring of the splash's rings: a coloured band about the origin with a thin
// line along each of its edges, drawn once from its record. A ripple only
// scales the shape; it is never redrawn.
class ColoredRing : public platform::Sprite {
public:
    static constexpr double RIPPLE_SCALE = 1.01;

    explicit ColoredRing(ColoredRingVOPtr vo);

    // After `delay` seconds, swells to RIPPLE_SCALE over tweenTime and settles
    // back to 1 over the same time, easing out on the way up and returning along
    // the same curve. A ripple that reaches the ring while an earlier one is
    // still under way takes over from the scale it finds, so the ring always
    // comes to rest at 1.
    void simpleRipple(double delay, double tweenTime);

    const ColoredRingVOPtr& vo() const { return _vo; }
    // The scaled shape (the band and its edge lines).
    const std::shared_ptr<platform::Sprite>& shape() const { return _shape; }

private:
    ColoredRingVOPtr _vo;
    std::shared_ptr<platform::Sprite> _shape;
};

using ColoredRingPtr = std::shared_ptr<ColoredRing>;

#pragma once

#include <cstdint>

#include "platform/filters/FragmentFilter.h"

namespace platform {

// A shadow of the object's shape beneath it: the object's alpha in one colour,
// moved by `distance` points in the direction `angle` (radians, 0 to the right,
// pi/2 downwards), optionally softened by `blur` points. `resolution` scales the
// pixels the shadow is drawn with (0.5: half the stage's); the object itself is
// always drawn at full resolution over it.
//
//   button->setFilter(std::make_shared<DropShadowFilter>(3, 0.785, 0x000000, 0.35, 0, 0.5));
class DropShadowFilter : public FragmentFilter {
public:
    explicit DropShadowFilter(double atDistance = 4, double atAngle = 0.785, std::uint32_t inColor = 0x000000,
                              double withAlpha = 0.5, double blurredBy = 1, double atResolution = 1)
        : distance(atDistance),
          angle(atAngle),
          color(inColor),
          alpha(withAlpha),
          blur(blurredBy),
          resolution(atResolution) {}

    void draw(FilterPainter& painter, DisplayObject& object) const override;

    double distance;
    double angle;
    std::uint32_t color;
    double alpha;
    double blur;
    double resolution;
};

}  // namespace platform

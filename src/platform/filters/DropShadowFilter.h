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
    explicit DropShadowFilter(double shadowDistance = 4, double shadowAngle = 0.785,
                              std::uint32_t shadowColor = 0x000000, double shadowAlpha = 0.5,
                              double shadowBlur = 1, double shadowResolution = 1)
        : distance(shadowDistance),
          angle(shadowAngle),
          color(shadowColor),
          alpha(shadowAlpha),
          blur(shadowBlur),
          resolution(shadowResolution) {}

    void draw(FilterPainter& painter, DisplayObject& object) const override;

    double distance;
    double angle;
    std::uint32_t color;
    double alpha;
    double blur;
    double resolution;
};

}  // namespace platform

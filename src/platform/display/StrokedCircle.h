#pragma once

#include <cstdint>

#include "platform/display/Mesh.h"

namespace platform {

// The outline of a circle about the origin: a ring from radius - strokeWidth / 2
// to radius + strokeWidth / 2 in one colour, drawn as a triangle ring. A stroke
// wider than the diameter fills the whole disc out to radius + strokeWidth / 2,
// as a vector stroke would. Scale it about its origin like any display object;
// the triangles are rebuilt only when the radius or the stroke width change.
//
//   auto ring = make<StrokedCircle>(120.0, 18.0, 0x176A78);
//   ring->setScale(1.01);
class StrokedCircle : public Mesh {
public:
    StrokedCircle(double radius, double strokeWidth, std::uint32_t color = 0xFFFFFF, double alpha = 1.0);

    double radius() const { return radius_; }
    void setRadius(double r);
    double strokeWidth() const { return strokeWidth_; }
    void setStrokeWidth(double w);
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb);
    double strokeAlpha() const { return strokeAlpha_; }
    void setStrokeAlpha(double a);

    double innerRadius() const;
    double outerRadius() const;
    // Segments around the ring: enough that the outer edge stays within a
    // quarter of a pixel of a true circle at 4 pixels per point.
    int segments() const { return segments_; }

private:
    void rebuild();
    double radius_, strokeWidth_;
    std::uint32_t color_;
    double strokeAlpha_;
    int segments_ = 0;
};

}  // namespace platform

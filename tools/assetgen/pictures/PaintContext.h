#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "assetgen/pictures/Canvas.h"

namespace assetgen {

// The look every picture shares: one ink colour and one line weight for
// outlines, and the soft shadow under raised shapes.
constexpr std::uint32_t kInk = 0x14263B;  // ColorConsts::DARK
constexpr double kLineWeight = 2.5;       // points

struct Shadow {
    double dx = 0, dy = 2;  // points
    double blur = 2.5;      // points
    double alpha = 0.3;
};

// A raster of a picture drawn in points: every drawing is scaled by the
// factor, so a w x h point picture fills w*f x h*f pixels.
class PaintContext {
public:
    // `origin` (points) is where the picture's top-left corner lies in the raster.
    PaintContext(canvas::Raster& raster, double factor, canvas::Point origin = {})
        : raster_(raster), factor_(factor), origin_(origin) {}

    double factor() const { return factor_; }
    canvas::Raster& raster() { return raster_; }

    // Draws a shape given in points, placed by `m` (points to points).
    void draw(const canvas::VectorShape& shape, const canvas::Matrix& m = {},
              canvas::VectorBlend blend = canvas::VectorBlend::Normal);
    // Draws the shape's blurred dark silhouette, then the shape.
    void drawWithShadow(const canvas::VectorShape& shape, const Shadow& shadow = {},
                        const canvas::Matrix& m = {});
    // Only the blurred silhouette of the shape, in `color`.
    void drawShadow(const canvas::VectorShape& shape, const Shadow& shadow, const canvas::Matrix& m = {},
                    std::uint32_t color = 0x000000);

    // Paints into a layer of its own, then lays the layer's blurred dark
    // silhouette and the layer itself onto the picture.
    void layerWithShadow(const std::function<void(PaintContext&)>& paint, const Shadow& shadow = {});

    // Bold text centred on (cx, baseline), filled top to bottom from `top` to
    // `bottom` colour, outlined in ink when outline > 0 (points).
    void text(const std::string& s, double sizePoints, double cx, double baseline, std::uint32_t top,
              std::uint32_t bottom, double outline = 0, double alpha = 1);
    // The advance width of the text in points at that size.
    double textWidth(const std::string& s, double sizePoints) const;

private:
    canvas::Matrix toPixels(const canvas::Matrix& m) const;

    canvas::Raster& raster_;
    double factor_;
    canvas::Point origin_;
};

// Blurs the premultiplied pixels of a raster (three box passes, about a
// Gaussian of the radius given in pixels).
void blurRaster(canvas::Raster& raster, double radiusPixels);

// Appends a circular arc from angle a0 to a1 (radians, y down: positive turns
// clockwise on screen); starts a new subpath when moveFirst, else joins with a line.
void arcPath(canvas::VectorShape& s, double cx, double cy, double r, double a0, double a1, bool moveFirst);

// The part of the circle (cx, cy, R) outside the circle (cx + ox, cy + oy, r)
// that overlaps it: a crescent whose horns are the two circles' crossings.
void crescentPath(canvas::VectorShape& s, double cx, double cy, double R, double ox, double oy, double r);

// A star outline with rounded points: n points on radius `outer`, the dents on `inner`, first point up.
void starPath(canvas::VectorShape& s, double cx, double cy, double outer, double inner, int points = 5,
              double rotation = 0);

}  // namespace assetgen

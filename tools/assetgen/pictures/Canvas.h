#pragma once

// The vector canvas the picture painters draw with. It mirrors, name for name,
// the part of platform::VectorShape / platform::Raster that the painters use,
// so that the painters move onto the platform canvas by pointing `canvas` at it.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/Geometry.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace assetgen::canvas {

using platform::Matrix;
using platform::Point;
using platform::Rectangle;

enum class CapsStyle { None, Round, Square };
enum class JointStyle { Round, Bevel, Miter };
enum class GradientType { Linear, Radial };
enum class SpreadMethod { Pad, Reflect, Repeat };
enum class InterpolationMethod { Rgb, LinearRgb };
enum class VectorBlend { Normal, Layer, Add, Multiply, Screen, HardLight, Erase };

// Maps unit gradient space (a linear gradient runs from x = -1 to 1, a radial
// one fills the unit circle) onto a box of width x height at (tx, ty).
Matrix gradientBox(double width, double height, double rotation = 0, double tx = 0, double ty = 0);

// A recorded drawing: fills and strokes in the order they were made; a fill is
// drawn under the strokes made while it was open. Fills use the even-odd rule.
class VectorShape {
public:
    VectorShape();
    ~VectorShape();
    VectorShape(const VectorShape&) = delete;
    VectorShape& operator=(const VectorShape&) = delete;

    double alpha = 1;

    void lineStyle(double thickness, std::uint32_t color = 0, double alpha = 1, bool pixelHinting = false,
                   CapsStyle caps = CapsStyle::Round, JointStyle joints = JointStyle::Round,
                   double miterLimit = 3);
    void lineStyle();
    void beginFill(std::uint32_t color, double alpha = 1);
    void beginGradientFill(GradientType type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                           std::vector<int> ratios, std::optional<Matrix> box = std::nullopt,
                           SpreadMethod spread = SpreadMethod::Pad,
                           InterpolationMethod interpolation = InterpolationMethod::Rgb,
                           double focalPointRatio = 0);
    void endFill();

    void moveTo(double px, double py);
    void lineTo(double px, double py);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double anchorX, double anchorY);
    void drawCircle(double cx, double cy, double radius);
    void drawEllipse(double left, double top, double width, double height);
    void drawRect(double left, double top, double width, double height);
    void drawRoundRect(double left, double top, double width, double height, double ellipseWidth,
                       double ellipseHeight = 0);
    void clear();

    void drawContent(cairo_t* cr) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A bitmap with premultiplied alpha, transparent until drawn on.
class Raster {
public:
    Raster(int width, int height, bool transparent = true, std::uint32_t fillArgb = 0x00000000);
    ~Raster();
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // Draws a shape at its own coordinates through `matrix`, with its alpha.
    void draw(const VectorShape& node, const std::optional<Matrix>& matrix = std::nullopt,
              VectorBlend blend = VectorBlend::Normal, bool smoothing = true);
    void draw(const Raster& source, const std::optional<Matrix>& matrix = std::nullopt,
              VectorBlend blend = VectorBlend::Normal, bool smoothing = true);

    // All pixels, premultiplied RGBA, top row first.
    std::vector<std::uint8_t> toRgba() const;
    cairo_surface_t* surface() const { return surface_; }
    void markDirty();

private:
    int width_, height_;
    cairo_surface_t* surface_;
};

}  // namespace assetgen::canvas

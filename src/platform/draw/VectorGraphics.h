#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Geometry.h"
#include "platform/filters/ColorMatrix.h"

typedef struct _cairo cairo_t;

namespace platform {

class Raster;

enum class CapsStyle { None, Round, Square };
enum class JointStyle { Round, Bevel, Miter };
enum class GradientType { Linear, Radial };
enum class SpreadMethod { Pad, Reflect, Repeat };
enum class InterpolationMethod { Rgb, LinearRgb };

// How a node is composited onto what lies below it. Layer isolates the node's
// children so that an Erase child cuts holes into its siblings only.
enum class VectorBlend { Normal, Layer, Add, Multiply, Screen, HardLight, Erase };

// The gradient box: unit gradient space, where a linear gradient runs from
// x = -1 to x = 1 and a radial one fills the unit circle, is mapped by this matrix.
Matrix gradientBox(double width, double height, double rotation = 0, double tx = 0, double ty = 0);

struct LineStyle {
    double thickness = 1;
    std::uint32_t color = 0;
    double alpha = 1;
    bool pixelHinting = false;
    CapsStyle caps = CapsStyle::Round;
    JointStyle joints = JointStyle::Round;
    double miterLimit = 3;
};

struct GradientStyle {
    GradientType type = GradientType::Linear;
    std::vector<std::uint32_t> colors;
    std::vector<double> alphas;
    std::vector<int> ratios;  // 0..255, one per colour
    Matrix box;               // see gradientBox
    SpreadMethod spread = SpreadMethod::Pad;
    InterpolationMethod interpolation = InterpolationMethod::Rgb;
    double focalPointRatio = 0;  // radial only: -1..1 along the box's x axis
};

// A node of a vector drawing: a shape, a container or a placed raster. Its
// transform applies in its parent's space; a mask (in the same parent space)
// limits it to the mask's covered area.
class VectorNode {
public:
    virtual ~VectorNode() = default;

    double x = 0, y = 0;
    double scaleX = 1, scaleY = 1;
    double rotation = 0;  // radians
    double alpha = 1;
    bool visible = true;
    VectorBlend blendMode = VectorBlend::Normal;
    std::shared_ptr<VectorNode> mask;

    Matrix transformationMatrix() const;

    // Bounds in the node's own coordinates, strokes included; empty at (0, 0) for nothing.
    virtual Rectangle getBounds() const = 0;
    // Bounds in the parent's coordinates (own bounds through the transform, cut by the mask).
    Rectangle boundsInParent() const;
    double width() const { return boundsInParent().width; }
    double height() const { return boundsInParent().height; }

    // Draws the node's own content in its own coordinates (no transform, alpha, blend or mask).
    virtual void drawContent(cairo_t* cr) const = 0;
    // Draws the node with its transform, alpha, blend mode and mask into cr's current space.
    void drawInto(cairo_t* cr) const;
};

using VectorNodePtr = std::shared_ptr<VectorNode>;

// A recorded drawing: fills and strokes in the order they were made.
class VectorShape : public VectorNode {
public:
    VectorShape();
    ~VectorShape() override;

    // Sets the stroke for the segments that follow; no argument (or a NaN thickness) stops stroking.
    void lineStyle(double thickness, std::uint32_t color = 0, double lineAlpha = 1, bool pixelHinting = false,
                   CapsStyle caps = CapsStyle::Round, JointStyle joints = JointStyle::Round,
                   double miterLimit = 3);
    void lineStyle();
    void beginFill(std::uint32_t color, double fillAlpha = 1);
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
    // Corners are quarter ellipses of ellipseWidth by ellipseHeight (ellipseHeight 0 or NaN: = ellipseWidth).
    void drawRoundRect(double left, double top, double width, double height, double ellipseWidth,
                       double ellipseHeight = 0);
    void clear();

    Rectangle getBounds() const override;
    void drawContent(cairo_t* cr) const override;

    // The pen position, for builders that continue a path.
    Point penPosition() const { return pen_; }
    bool isEmpty() const;

private:
    struct Impl;
    void flushStroke();
    void flushFill();
    void strokeMoveToPen();

    std::unique_ptr<Impl> impl_;
    Point pen_;
};

// Nests nodes; children draw bottom to top.
class VectorContainer : public VectorNode {
public:
    void addChild(VectorNodePtr child);
    void removeChild(const VectorNode* child);
    const std::vector<VectorNodePtr>& children() const { return children_; }
    int numChildren() const { return static_cast<int>(children_.size()); }

    Rectangle getBounds() const override;
    void drawContent(cairo_t* cr) const override;

private:
    std::vector<VectorNodePtr> children_;
};

// A raster placed in a vector drawing, at (0, 0) to (width, height) of its own
// space, with colour-matrix filters applied in order when drawn.
class VectorBitmap : public VectorNode {
public:
    explicit VectorBitmap(std::shared_ptr<Raster> raster);
    const std::shared_ptr<Raster>& raster() const { return raster_; }
    void setRaster(std::shared_ptr<Raster> r) { raster_ = std::move(r); }
    std::vector<ColorMatrix> filters;
    bool smoothing = true;

    Rectangle getBounds() const override;
    void drawContent(cairo_t* cr) const override;

private:
    std::shared_ptr<Raster> raster_;
};

namespace detail {
// Draws a node: its content under `transform` (none: the current space), then
// composited with alpha, blend and mask. Raster::draw uses it for the root node.
void drawNode(cairo_t* cr, const VectorNode& node, const Matrix* transform, double alpha, VectorBlend blend);
}  // namespace detail

}  // namespace platform

/*
 * Records vector drawing calls and paints them with Cairo into pixel buffers. An open fill and an
 * open line style each collect the path segments drawn meanwhile; ending or replacing one turns
 * its path into an entry of an ordered list. Nothing is painted until a raster draws the shape,
 * replaying the list under a matrix, opacity and blend. Rectangles, ellipses and quadratic curves
 * are broken down into moves, lines, cubics and closes. Every drawing call leaves the pen at its
 * end point, where the next segment and any newly opened path begin.
 */
#include "assetgen/pictures/Canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace assetgen::canvas {

namespace {

// The magic length that makes four cubic Beziers a circle.
constexpr double kKappa = 0.5522847498307936;

// A move or line uses the first two numbers as its target, a cubic uses all six (two control
// points, then the end), a close uses none.
struct Segment {
    enum Kind { Move, Line, Cubic, Close } kind;
    double p[6];
};

// A plain fill reads only the colour and alpha; the remaining fields count when `gradient` is set.
struct Fill {
    bool gradient = false;
    std::uint32_t color = 0;
    double alpha = 1;
    GradientType type = GradientType::Linear;
    std::vector<std::uint32_t> colors;
    std::vector<double> alphas;
    std::vector<int> ratios;
    Matrix box;
    SpreadMethod spread = SpreadMethod::Pad;
    double focal = 0;
};

struct Line {
    double thickness = 1;
    std::uint32_t color = 0;
    double alpha = 1;
    CapsStyle caps = CapsStyle::Round;
    JointStyle joints = JointStyle::Round;
    double miterLimit = 3;
};

// Holds either a fill or a line, never both; a shape with both becomes two entries.
struct Op {
    std::vector<Segment> path;
    std::optional<Fill> fill;
    std::optional<Line> line;
};

// The colour is 0xRRGGBB and its top byte is ignored: 0xFF8000 gives 1, 0.502 and 0. Opacity comes
// separately.
void setRgba(cairo_t* cr, std::uint32_t c, double a) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, a);
}

// Builds the gradient in a unit space from -1 to 1 and lets the box stretch it into place. The
// caller owns the pattern and must destroy it.
cairo_pattern_t* makePattern(const Fill& f) {
    cairo_pattern_t* pat = nullptr;
    if (f.type == GradientType::Linear) {
        pat = cairo_pattern_create_linear(-1, 0, 1, 0);
    } else {
        // Keeps the focal point strictly inside the unit circle; on or beyond the rim the gradient
        // would no longer cover the whole plane.
        double focal = std::clamp(f.focal, -0.999, 0.999);
        pat = cairo_pattern_create_radial(focal, 0, 0, 0, 0, 1);
    }
    for (std::size_t i = 0; i < f.colors.size(); ++i) {
        std::uint32_t c = f.colors[i];
        // Shorter lists are tolerated: a colour without an alpha is opaque, and one without a
        // ratio sits at the end of the gradient. A ratio of 128 becomes offset 0.502.
        double a = i < f.alphas.size() ? f.alphas[i] : 1;
        double offset = i < f.ratios.size() ? std::clamp(f.ratios[i], 0, 255) / 255.0 : 1;
        cairo_pattern_add_color_stop_rgba(pat, offset, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                          (c & 0xFF) / 255.0, a);
    }
    cairo_pattern_set_extend(pat, f.spread == SpreadMethod::Reflect  ? CAIRO_EXTEND_REFLECT
                                  : f.spread == SpreadMethod::Repeat ? CAIRO_EXTEND_REPEAT
                                                                     : CAIRO_EXTEND_PAD);
    // The pattern matrix maps user space to pattern space: the inverse of the box.
    Matrix inv = f.box.inverted();
    cairo_matrix_t m;
    cairo_matrix_init(&m, inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty);
    cairo_pattern_set_matrix(pat, &m);
    return pat;
}

void tracePath(cairo_t* cr, const std::vector<Segment>& path) {
    // Starts from an empty path, so nothing left from an earlier entry is painted again. The
    // traced path stays current for the fill or stroke that follows.
    cairo_new_path(cr);
    for (const Segment& s : path) {
        switch (s.kind) {
            case Segment::Move:
                cairo_move_to(cr, s.p[0], s.p[1]);
                break;
            case Segment::Line:
                cairo_line_to(cr, s.p[0], s.p[1]);
                break;
            case Segment::Cubic:
                cairo_curve_to(cr, s.p[0], s.p[1], s.p[2], s.p[3], s.p[4], s.p[5]);
                break;
            case Segment::Close:
                cairo_close_path(cr);
                break;
        }
    }
}

// New paths open with a move to the pen, so an untouched path is not empty; it counts only once it
// holds something other than moves.
bool drawsSomething(const std::vector<Segment>& path) {
    return std::any_of(path.begin(), path.end(), [](const Segment& s) { return s.kind != Segment::Move; });
}

cairo_operator_t operatorFor(VectorBlend blend) {
    switch (blend) {
        case VectorBlend::Add:
            return CAIRO_OPERATOR_ADD;
        case VectorBlend::Multiply:
            return CAIRO_OPERATOR_MULTIPLY;
        case VectorBlend::Screen:
            return CAIRO_OPERATOR_SCREEN;
        case VectorBlend::HardLight:
            return CAIRO_OPERATOR_HARD_LIGHT;
        case VectorBlend::Erase:
            // Takes away what is already there in proportion to the source's opacity; the source's
            // colour plays no part.
            return CAIRO_OPERATOR_DEST_OUT;
        default:
            return CAIRO_OPERATOR_OVER;
    }
}

}  // namespace

// Maps the square from -1 to 1 onto a box of the given size with its corner at (tx, ty), rotated
// about its centre. A box of 200 by 200 at (-100, -100) without rotation gives {100, 0, 0, 100, 0,
// 0}, so -1 lands on -100 and 1 on 100.
Matrix gradientBox(double width, double height, double rotation, double tx, double ty) {
    double cs = std::cos(rotation), sn = std::sin(rotation);
    double hw = width / 2, hh = height / 2;
    return {cs * hw, sn * hw, -sn * hh, cs * hh, tx + hw, ty + hh};
}

struct VectorShape::Impl {
    // Finished entries in painting order, the first lowest.
    std::vector<Op> ops;
    std::optional<Fill> fill;
    std::vector<Segment> fillPath;
    std::optional<Line> line;
    std::vector<Segment> strokePath;
    // Lines finished while a fill is open wait here, so that they are painted over the fill
    // although it ends later.
    std::vector<Op> strokesInFill;
    Point pen;

    // With both a fill and a line open, the segment goes into both paths; with neither, it is
    // dropped and only the caller's pen move remains.
    void add(const Segment& s) {
        if (fill) fillPath.push_back(s);
        if (line) strokePath.push_back(s);
    }
    // Turns the line drawn so far into an entry and starts a new path at the pen, so the next
    // segment continues from there in the same or a new style.
    void flushStroke() {
        if (line && drawsSomething(strokePath)) {
            Op op{strokePath, std::nullopt, line};
            (fill ? strokesInFill : ops).push_back(std::move(op));
        }
        strokePath.clear();
        if (line) strokePath.push_back({Segment::Move, {pen.x, pen.y}});
    }
    void endFill() {
        // Must run while the fill is still set, or the last line would go straight into the list
        // and end up beneath its own fill.
        flushStroke();
        if (fill) {
            if (drawsSomething(fillPath)) ops.push_back({fillPath, fill, std::nullopt});
            for (Op& op : strokesInFill) ops.push_back(std::move(op));
        }
        strokesInFill.clear();
        // Only the fill ends here; the line style stays in force for what is drawn next.
        fill.reset();
        fillPath.clear();
    }
};

VectorShape::VectorShape() : impl_(std::make_unique<Impl>()) {}
// Defined here because deleting the implementation needs its complete type.
VectorShape::~VectorShape() = default;

void VectorShape::lineStyle(double thickness, std::uint32_t color, double a, bool, CapsStyle caps,
                            JointStyle joints, double miterLimit) {
    // Segments already drawn keep the old style, so they are flushed before it is replaced.
    impl_->flushStroke();
    // A thickness of NaN switches the line off.
    if (std::isnan(thickness)) {
        impl_->line.reset();
        impl_->strokePath.clear();
        return;
    }
    impl_->line = Line{thickness, color, a, caps, joints, miterLimit};
    impl_->strokePath = {{Segment::Move, {impl_->pen.x, impl_->pen.y}}};
}

void VectorShape::lineStyle() {
    impl_->flushStroke();
    impl_->line.reset();
    impl_->strokePath.clear();
}

void VectorShape::beginFill(std::uint32_t color, double a) {
    // Fills do not nest: beginning one finishes the one before, together with its lines.
    impl_->endFill();
    Fill f;
    f.color = color;
    f.alpha = a;
    impl_->fill = f;
    impl_->fillPath = {{Segment::Move, {impl_->pen.x, impl_->pen.y}}};
}

void VectorShape::beginGradientFill(GradientType type, std::vector<std::uint32_t> colors,
                                    std::vector<double> alphas, std::vector<int> ratios,
                                    std::optional<Matrix> box, SpreadMethod spread, InterpolationMethod,
                                    double focalPointRatio) {
    impl_->endFill();
    Fill f;
    f.gradient = true;
    f.type = type;
    f.colors = std::move(colors);
    f.alphas = std::move(alphas);
    f.ratios = std::move(ratios);
    // Without a box, the gradient spans 200 by 200 units centred on the origin.
    f.box = box ? *box : gradientBox(200, 200, 0, -100, -100);
    f.spread = spread;
    f.focal = focalPointRatio;
    impl_->fill = f;
    impl_->fillPath = {{Segment::Move, {impl_->pen.x, impl_->pen.y}}};
}

void VectorShape::endFill() {
    impl_->endFill();
}

void VectorShape::moveTo(double px, double py) {
    impl_->add({Segment::Move, {px, py}});
    impl_->pen = {px, py};
}

void VectorShape::lineTo(double px, double py) {
    impl_->add({Segment::Line, {px, py}});
    impl_->pen = {px, py};
}

// Raises the quadratic curve to an identical cubic, whose control points lie two thirds of the way
// from each end to (cx, cy). From (0, 0) by (30, 0) to (30, 30) they are (20, 0) and (30, 10).
void VectorShape::curveTo(double cx, double cy, double ax, double ay) {
    Point p0 = impl_->pen;
    cubicCurveTo(p0.x + 2.0 / 3.0 * (cx - p0.x), p0.y + 2.0 / 3.0 * (cy - p0.y), ax + 2.0 / 3.0 * (cx - ax),
                 ay + 2.0 / 3.0 * (cy - ay), ax, ay);
}

void VectorShape::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay) {
    impl_->add({Segment::Cubic, {c1x, c1y, c2x, c2y, ax, ay}});
    impl_->pen = {ax, ay};
}

// Four quarter arcs, starting and ending at the rightmost point, where the pen stays. For a radius
// of 10 the control points lie about 5.52 from the ends of each arc.
void VectorShape::drawEllipse(double left, double top, double w, double h) {
    double rx = w / 2, ry = h / 2, cx = left + rx, cy = top + ry;
    double kx = rx * kKappa, ky = ry * kKappa;
    moveTo(cx + rx, cy);
    cubicCurveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cubicCurveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cubicCurveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cubicCurveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    impl_->add({Segment::Close, {}});
}

void VectorShape::drawCircle(double cx, double cy, double r) {
    drawEllipse(cx - r, cy - r, 2 * r, 2 * r);
}

void VectorShape::drawRect(double left, double top, double w, double h) {
    moveTo(left, top);
    lineTo(left + w, top);
    lineTo(left + w, top + h);
    lineTo(left, top + h);
    // Brings the pen back to the first corner, which is also where Cairo's current point is after
    // the close.
    lineTo(left, top);
    impl_->add({Segment::Close, {}});
}

void VectorShape::drawRoundRect(double left, double top, double w, double h, double ew, double eh) {
    // Without a usable corner height the corners take the width's value.
    if (eh == 0 || std::isnan(eh)) eh = ew;
    // A radius is at most half its side, so opposite corners cannot overlap: with a width of 20
    // and a corner width of 30 it is 10, not 15.
    double rx = std::min(ew / 2, w / 2), ry = std::min(eh / 2, h / 2);
    double kx = rx * kKappa, ky = ry * kKappa;
    double r = left + w, b = top + h;
    moveTo(left + rx, top);
    lineTo(r - rx, top);
    cubicCurveTo(r - rx + kx, top, r, top + ry - ky, r, top + ry);
    lineTo(r, b - ry);
    cubicCurveTo(r, b - ry + ky, r - rx + kx, b, r - rx, b);
    lineTo(left + rx, b);
    cubicCurveTo(left + rx - kx, b, left, b - ry + ky, left, b - ry);
    lineTo(left, top + ry);
    cubicCurveTo(left, top + ry - ky, left + rx - kx, top, left + rx, top);
    impl_->add({Segment::Close, {}});
}

// Drops the finished entries and also any open fill or line style; only the pen position survives.
void VectorShape::clear() {
    Point pen = impl_->pen;
    impl_ = std::make_unique<Impl>();
    impl_->pen = pen;
}

void VectorShape::drawContent(cairo_t* cr) const {
    // What is still open is drawn as if closed now, without changing the record.
    Impl open = *impl_;
    open.endFill();
    open.flushStroke();
    for (const Op& op : open.ops) {
        tracePath(cr, op.path);
        if (op.fill) {
            // Under the even-odd rule, overlapping outlines in one fill cut holes: a circle drawn
            // inside another gives a ring.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            if (op.fill->gradient) {
                cairo_pattern_t* pat = makePattern(*op.fill);
                cairo_set_source(cr, pat);
                cairo_fill(cr);
                // Cairo holds its own reference to a source, so this gives up only the one
                // makePattern returned.
                cairo_pattern_destroy(pat);
            } else {
                setRgba(cr, op.fill->color, op.fill->alpha);
                cairo_fill(cr);
            }
        } else if (op.line) {
            const Line& l = *op.line;
            setRgba(cr, l.color, l.alpha);
            // Measured in the shape's units and scaled by the matrix: a thickness of 2 under a
            // scale of 4 is 8 pixels wide.
            cairo_set_line_width(cr, l.thickness);
            cairo_set_line_cap(cr, l.caps == CapsStyle::Round    ? CAIRO_LINE_CAP_ROUND
                                   : l.caps == CapsStyle::Square ? CAIRO_LINE_CAP_SQUARE
                                                                 : CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, l.joints == JointStyle::Round   ? CAIRO_LINE_JOIN_ROUND
                                    : l.joints == JointStyle::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                    : CAIRO_LINE_JOIN_MITER);
            cairo_set_miter_limit(cr, l.miterLimit);
            cairo_stroke(cr);
        }
    }
    cairo_new_path(cr);
}

// Sizes below 1 are raised to 1, so there is at least one pixel.
Raster::Raster(int width, int height, bool transparent, std::uint32_t fillArgb)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
    surface_ =
        cairo_image_surface_create(transparent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width_, height_);
    // A new image surface starts out all zero, so a transparent raster with a zero fill needs no
    // painting.
    if (fillArgb != 0 || !transparent) {
        cairo_t* cr = cairo_create(surface_);
        setRgba(cr, fillArgb, transparent ? ((fillArgb >> 24) & 0xFF) / 255.0 : 1);
        // Replaces the pixels instead of blending, so a half-transparent fill is stored as it is.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
}

Raster::~Raster() {
    cairo_surface_destroy(surface_);
}

void Raster::draw(const VectorShape& node, const std::optional<Matrix>& matrix, VectorBlend blend, bool) {
    cairo_t* cr = cairo_create(surface_);
    if (matrix) {
        cairo_matrix_t m;
        cairo_matrix_init(&m, matrix->a, matrix->b, matrix->c, matrix->d, matrix->tx, matrix->ty);
        cairo_set_matrix(cr, &m);
    }
    // Opacity and blending must apply to the finished shape as a whole. Painted entry by entry at
    // half opacity, a fill would show through the line on top of it.
    bool group = node.alpha < 1 || blend != VectorBlend::Normal;
    if (group) cairo_push_group(cr);
    node.drawContent(cr);
    if (group) {
        cairo_pop_group_to_source(cr);
        // The group was fixed in place when it became the source, so resetting the matrix does not
        // move it.
        cairo_identity_matrix(cr);
        cairo_set_operator(cr, operatorFor(blend));
        cairo_paint_with_alpha(cr, std::clamp(node.alpha, 0.0, 1.0));
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
}

void Raster::draw(const Raster& source, const std::optional<Matrix>& matrix, VectorBlend blend,
                  bool smoothing) {
    cairo_t* cr = cairo_create(surface_);
    if (matrix) {
        cairo_matrix_t m;
        cairo_matrix_init(&m, matrix->a, matrix->b, matrix->c, matrix->d, matrix->tx, matrix->ty);
        cairo_set_matrix(cr, &m);
    }
    // The source is tied to the matrix in force at this call, so the matrix has to be set first.
    cairo_set_source_surface(cr, source.surface_, 0, 0);
    // The filter belongs to the current source pattern and can be set only once the source is in
    // place.
    cairo_pattern_set_filter(cairo_get_source(cr), smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, operatorFor(blend));
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
}

// Returns tightly packed rows of R, G, B, A. Cairo keeps colours multiplied by alpha and they come
// out that way: pure red at half opacity is 128, 0, 0, 128.
std::vector<std::uint8_t> Raster::toRgba() const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    // In the opaque format the top byte has no meaning, so alpha is written as 255 instead of
    // being read.
    bool opaque = cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y) {
        // Rows are found by the stride, which may exceed four bytes per pixel times the width.
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width_; ++x) {
            // Read as a whole 32-bit number, so the shifts hold for either byte order.
            std::uint32_t p = row[x];
            // With a width of 10, pixel (2, 1) starts at byte 48.
            std::uint8_t* o = &out[(static_cast<std::size_t>(y) * width_ + x) * 4];
            o[0] = (p >> 16) & 0xFF;
            o[1] = (p >> 8) & 0xFF;
            o[2] = p & 0xFF;
            o[3] = opaque ? 0xFF : (p >> 24) & 0xFF;
        }
    }
    return out;
}

// Tells Cairo that the pixels were changed directly, so that it does not go on using an outdated
// copy.
void Raster::markDirty() {
    cairo_surface_mark_dirty(surface_);
}

}  // namespace assetgen::canvas

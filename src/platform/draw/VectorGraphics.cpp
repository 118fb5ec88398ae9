/*
 * Records vector drawings and replays them through cairo, to paint them and to measure them. Path
 * calls on a VectorShape append to the open fill and the open stroke, which flushStroke and
 * flushFill turn into finished items; getBounds and drawContent walk those items and the open ones
 * alike, so a drawing can be used before endFill. Containers, bitmaps and shapes paint only their
 * content in drawContent, while drawInto goes through detail::drawNode, which puts transform,
 * alpha, blend and mask around it. Measuring shares one static cairo context, so shapes are to be
 * measured on one thread at a time.
 */
#include "platform/draw/VectorGraphics.h"

#include <cairo/cairo.h>

#include <algorithm>
#include <cmath>
#include <variant>

#include "platform/draw/Raster.h"

namespace platform {

namespace {

constexpr double kKappa = 0.5522847498307936;  // cubic control distance of a quarter circle

// One path step in the shape's own coordinates. Move and Line use p[0] and p[1], Cubic uses all
// six as first control, second control and end point, and Close uses none.
struct PathOp {
    enum Kind { Move, Line, Cubic, Close } kind;
    double p[6];
};
using Path = std::vector<PathOp>;

// The colour is 0xRRGGBB: setSourceRgb ignores the top eight bits, so opacity comes from alpha
// alone, which is clamped to 0..1 when drawn.
struct SolidFill {
    std::uint32_t color;
    double alpha;
};
using FillStyle = std::variant<SolidFill, GradientStyle>;

// One paint step. isFill decides which style counts: fill for a fill, line for a stroke; the other
// holds a placeholder that is not read.
struct Item {
    bool isFill;
    Path path;
    FillStyle fill;
    LineStyle line;
};

void setSourceRgb(cairo_t* cr, std::uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          alpha);
}

// The fields go in cairo's order, so a point maps to x' = a * x + c * y + tx and y' = b * x + d *
// y + ty.
cairo_matrix_t toCairo(const Matrix& m) {
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return c;
}

// Builds the pattern in unit gradient space and places it with the box. The caller owns the result
// and must destroy it.
cairo_pattern_t* makeGradient(const GradientStyle& g) {
    cairo_pattern_t* pat;
    if (g.type == GradientType::Linear) {
        pat = cairo_pattern_create_linear(-1, 0, 1, 0);
    } else {
        // Cairo's two-circle radial needs the focal circle inside the outer one.
        double f = std::clamp(g.focalPointRatio, -0.999, 0.999);
        pat = cairo_pattern_create_radial(f, 0, 0, 0, 0, 1);
    }
    double last = 0;
    std::size_t n = g.colors.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Colours without a ratio are spread evenly by index: three colours and no ratios give 0,
        // 127.5 and 255, so offsets 0, 0.5 and 1.
        double ratio = i < g.ratios.size()
                           ? g.ratios[i]
                           : (n > 1 ? 255.0 * static_cast<double>(i) / static_cast<double>(n - 1) : 0.0);
        // Offsets never go down, since cairo orders stops by offset and would otherwise reorder
        // the colours. Ratios 0, 200, 100 give 0, 0.784 and 0.784, a hard edge between the last
        // two colours.
        double offset = std::max(last, std::clamp(ratio / 255.0, 0.0, 1.0));
        last = offset;
        double a = i < g.alphas.size() ? std::clamp(g.alphas[i], 0.0, 1.0) : 1.0;
        std::uint32_t c = g.colors[i];
        cairo_pattern_add_color_stop_rgba(pat, offset, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                          (c & 0xFF) / 255.0, a);
    }
    switch (g.spread) {
        case SpreadMethod::Pad:
            cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
            break;
        case SpreadMethod::Reflect:
            cairo_pattern_set_extend(pat, CAIRO_EXTEND_REFLECT);
            break;
        case SpreadMethod::Repeat:
            cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
            break;
    }
    // A cairo pattern matrix maps user space to pattern space, the opposite way to the box, hence
    // the inversion. With the box of gradientBox(100, 100), user x = 50 must land on gradient x =
    // 0.
    cairo_matrix_t m = toCairo(g.box);
    // A degenerate box keeps the unit gradient rather than failing the pattern.
    if (cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS) cairo_pattern_set_matrix(pat, &m);
    return pat;
}

// Leaves the path current in cr for the caller to fill, stroke or measure. Whatever path was there
// before is dropped, so items do not run into each other.
void replay(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    for (const auto& op : path) {
        switch (op.kind) {
            case PathOp::Move:
                cairo_move_to(cr, op.p[0], op.p[1]);
                break;
            case PathOp::Line:
                cairo_line_to(cr, op.p[0], op.p[1]);
                break;
            case PathOp::Cubic:
                cairo_curve_to(cr, op.p[0], op.p[1], op.p[2], op.p[3], op.p[4], op.p[5]);
                break;
            case PathOp::Close:
                cairo_close_path(cr);
                break;
        }
    }
}

// getBounds and drawContent both set the pen through here, so the measured stroke is as wide as
// the painted one.
void applyLine(cairo_t* cr, const LineStyle& s) {
    // A zero thickness is a hairline, one pixel wide.
    cairo_set_line_width(cr, s.thickness > 0 ? s.thickness : 1.0);
    switch (s.caps) {
        case CapsStyle::None:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            break;
        case CapsStyle::Round:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            break;
        case CapsStyle::Square:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
            break;
    }
    switch (s.joints) {
        case JointStyle::Round:
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            break;
        case JointStyle::Bevel:
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
            break;
        case JointStyle::Miter:
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            break;
    }
    cairo_set_miter_limit(cr, s.miterLimit);
}

// Beginning a fill or a stroke records a Move at once, so a path of moves alone means that nothing
// was drawn and no item is made from it.
bool hasDrawing(const Path& path) {
    return std::any_of(path.begin(), path.end(), [](const PathOp& op) { return op.kind != PathOp::Move; });
}

// A scratch context for measuring paths.
cairo_t* measuringContext() {
    // Created once and kept for the life of the process. One pixel is enough, because cairo's path
    // and stroke extents ignore the surface size and the clip.
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    static cairo_t* cr = cairo_create(surface);
    cairo_identity_matrix(cr);
    return cr;
}

Rectangle unite(const std::optional<Rectangle>& a, const Rectangle& b) {
    return a ? a->united(b) : b;
}

// Layer composites just like Normal; what sets it apart is that drawNode gives it a group of its
// own. Erase uses only the source's alpha, to take away what lies below, so its colour does not
// matter.
cairo_operator_t operatorFor(VectorBlend blend) {
    switch (blend) {
        case VectorBlend::Normal:
        case VectorBlend::Layer:
            return CAIRO_OPERATOR_OVER;
        case VectorBlend::Add:
            return CAIRO_OPERATOR_ADD;
        case VectorBlend::Multiply:
            return CAIRO_OPERATOR_MULTIPLY;
        case VectorBlend::Screen:
            return CAIRO_OPERATOR_SCREEN;
        case VectorBlend::HardLight:
            return CAIRO_OPERATOR_HARD_LIGHT;
        case VectorBlend::Erase:
            return CAIRO_OPERATOR_DEST_OUT;
    }
    return CAIRO_OPERATOR_OVER;
}

}  // namespace

Matrix gradientBox(double width, double height, double rotation, double tx, double ty) {
    double cs = std::cos(rotation), sn = std::sin(rotation);
    double hw = width / 2, hh = height / 2;
    // Half the size is the scale, because unit space is 2 wide. Width 200, height 100, tx 10, ty
    // 20 without rotation give scales 100 and 50 and centre (110, 70), so x = -1 maps to 10 and x
    // = 1 to 210.
    return {cs * hw, sn * hw, -sn * hh, cs * hh, tx + hw, ty + hh};
}

// ---- VectorNode -------------------------------------------------------------

Matrix VectorNode::transformationMatrix() const {
    return Matrix::scaling(scaleX, scaleY)
        .concat(Matrix::rotation(rotation))
        .concat(Matrix::translation(x, y));
}

Rectangle VectorNode::boundsInParent() const {
    Rectangle own = getBounds();
    // Nothing to show leaves a zero-size rectangle at the node's position, and the mask is not
    // consulted.
    if (own.isEmpty()) return {x, y, 0, 0};
    Rectangle r = transformationMatrix().transformRect(own);
    // The mask lives in the same parent space, so the two rectangles can be intersected without
    // conversion. A mask's own mask cuts it in turn through the same call.
    if (mask) r = r.intersection(mask->boundsInParent());
    return r;
}

namespace detail {
void drawNode(cairo_t* cr, const VectorNode& node, const Matrix* transform, double alpha, VectorBlend blend) {
    if (!node.visible || alpha <= 0) return;
    // The save and restore confine the transform to the content; the mask and the final paint need
    // the parent's space again.
    auto drawBody = [&] {
        cairo_save(cr);
        if (transform) {
            cairo_matrix_t m = toCairo(*transform);
            cairo_transform(cr, &m);
        }
        node.drawContent(cr);
        cairo_restore(cr);
    };
    // A group composites the content as a whole first. Two overlapping children under alpha 0.5
    // are thus faded once together; faded singly, the lower one would show through the upper.
    bool grouped = alpha < 1 || blend != VectorBlend::Normal || node.mask;
    if (!grouped) {
        drawBody();
        return;
    }
    // cairo_push_group also saves the graphics state and the matching pop restores it, so the
    // operator set for the mask below does not leak out. Each push needs its pop.
    cairo_push_group(cr);
    drawBody();
    if (node.mask) {
        // The mask draws in the parent's space, as a whole, then keeps only what it covers.
        cairo_push_group(cr);
        // A mask that is invisible or has alpha 0 draws nothing here, and the node then vanishes
        // entirely.
        node.mask->drawInto(cr);
        cairo_pattern_t* maskPattern = cairo_pop_group(cr);
        // DEST_IN multiplies the group by the mask's alpha. The paint covers the whole group, so
        // content outside the mask is cleared too, and a half-transparent mask leaves the content
        // half visible.
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source(cr, maskPattern);
        cairo_paint(cr);
        cairo_pattern_destroy(maskPattern);
    }
    cairo_pop_group_to_source(cr);
    cairo_save(cr);
    cairo_set_operator(cr, operatorFor(blend));
    // Only alpha above 1 needs limiting, as zero and below returned at the top.
    cairo_paint_with_alpha(cr, std::min(alpha, 1.0));
    cairo_restore(cr);
}
}  // namespace detail

void VectorNode::drawInto(cairo_t* cr) const {
    Matrix m = transformationMatrix();
    detail::drawNode(cr, *this, &m, alpha, blendMode);
}

// ---- VectorShape ------------------------------------------------------------

struct VectorShape::Impl {
    // Finished items in paint order. Open work stays in the fields below until flushStroke or
    // flushFill moves it here.
    std::vector<Item> items;
    // Set while a fill is open; add records into fillPath only then.
    std::optional<FillStyle> fill;
    Path fillPath;
    std::vector<Item> pendingStrokes;  // strokes made while the fill is open: they draw above it
    // Stays set across fills until lineStyle replaces or resets it.
    std::optional<LineStyle> line;
    Path strokePath;

    // Everything recorded, with the open fill and stroke as if they were ended now.
    std::vector<const Item*> all(std::vector<Item>& scratch) const {
        // Builds the same order that flushFill would leave: fill, earlier strokes, current stroke.
        // The open parts are copied into scratch, so the shape itself stays unchanged.
        scratch.clear();
        if (fill && hasDrawing(fillPath)) scratch.push_back({true, fillPath, *fill, {}});
        for (const auto& s : pendingStrokes) scratch.push_back(s);
        if (line && hasDrawing(strokePath)) scratch.push_back({false, strokePath, SolidFill{0, 0}, *line});
        // Pointers are taken only once scratch has stopped growing, since a later push_back could
        // move its elements. They stay valid while scratch lives and the shape is not changed.
        std::vector<const Item*> out;
        out.reserve(items.size() + scratch.size());
        for (const auto& i : items) out.push_back(&i);
        for (const auto& i : scratch) out.push_back(&i);
        return out;
    }

    // The same step goes to both paths, because a fill can run on while its outline is split into
    // several strokes of different style.
    void add(PathOp op) {
        if (fill) fillPath.push_back(op);
        if (line) strokePath.push_back(op);
    }
};

VectorShape::VectorShape() : impl_(std::make_unique<Impl>()) {}
VectorShape::~VectorShape() = default;

// Ends the current stroke but keeps the line style, so callers either replace the style or start a
// new path with strokeMoveToPen. Under an open fill the stroke has to wait in pendingStrokes, or
// it would be painted before the fill and be covered by it.
void VectorShape::flushStroke() {
    auto& d = *impl_;
    if (d.line && hasDrawing(d.strokePath)) {
        Item item{false, std::move(d.strokePath), SolidFill{0, 0}, *d.line};
        (d.fill ? d.pendingStrokes : d.items).push_back(std::move(item));
    }
    // Needed after the move as well, which leaves the vector in an unspecified state.
    d.strokePath.clear();
}

void VectorShape::flushFill() {
    auto& d = *impl_;
    // Must run while the fill is still set, so that the last stroke joins the waiting ones. A fill
    // outlined in style A and then in style B ends up as fill, A, B.
    flushStroke();
    if (d.fill && hasDrawing(d.fillPath)) d.items.push_back({true, std::move(d.fillPath), *d.fill, {}});
    for (auto& s : d.pendingStrokes) d.items.push_back(std::move(s));
    d.pendingStrokes.clear();
    d.fillPath.clear();
    d.fill.reset();
    // The line style outlives the fill, so its emptied path needs a new starting point.
    strokeMoveToPen();
}

// Without this Move, cairo would treat the first lineTo of the new path as a move, and that
// segment would be lost.
void VectorShape::strokeMoveToPen() {
    if (impl_->line) impl_->strokePath.push_back({PathOp::Move, {pen_.x, pen_.y}});
}

void VectorShape::lineStyle(double thickness, std::uint32_t color, double lineAlpha, bool pixelHinting,
                            CapsStyle caps, JointStyle joints, double miterLimit) {
    // The segments so far must be stored with the old style before it is replaced.
    flushStroke();
    if (std::isnan(thickness)) {
        impl_->line.reset();
        return;
    }
    impl_->line = LineStyle{thickness, color, lineAlpha, pixelHinting, caps, joints, miterLimit};
    strokeMoveToPen();
}

void VectorShape::lineStyle() {
    flushStroke();
    impl_->line.reset();
}

void VectorShape::beginFill(std::uint32_t color, double fillAlpha) {
    // Ends a fill that is still open, so a second beginFill without endFill starts a new item
    // above the first.
    flushFill();
    impl_->fill = SolidFill{color, fillAlpha};
    // Lets a lineTo straight after beginFill start from the pen.
    impl_->fillPath.push_back({PathOp::Move, {pen_.x, pen_.y}});
}

void VectorShape::beginGradientFill(GradientType type, std::vector<std::uint32_t> colors,
                                    std::vector<double> alphas, std::vector<int> ratios,
                                    std::optional<Matrix> box, SpreadMethod spread,
                                    InterpolationMethod interpolation, double focalPointRatio) {
    flushFill();
    GradientStyle g;
    g.type = type;
    g.colors = std::move(colors);
    g.alphas = std::move(alphas);
    g.ratios = std::move(ratios);
    // Without a box the gradient spans a 100-unit square at the origin.
    g.box = box ? *box : gradientBox(100, 100);
    g.spread = spread;
    g.interpolation = interpolation;
    g.focalPointRatio = focalPointRatio;
    impl_->fill = std::move(g);
    impl_->fillPath.push_back({PathOp::Move, {pen_.x, pen_.y}});
}

void VectorShape::endFill() {
    flushFill();
}

void VectorShape::moveTo(double px, double py) {
    pen_ = {px, py};
    impl_->add({PathOp::Move, {px, py}});
}

void VectorShape::lineTo(double px, double py) {
    pen_ = {px, py};
    impl_->add({PathOp::Line, {px, py}});
}

void VectorShape::curveTo(double controlX, double controlY, double anchorX, double anchorY) {
    // A quadratic segment as the cubic with the same curve.
    Point p0 = pen_;
    // Each cubic control lies two thirds of the way from its end point to the quadratic control.
    // Pen (0, 0), control (30, 60) and anchor (60, 0) give controls (20, 40) and (40, 40).
    double c1x = p0.x + 2.0 / 3.0 * (controlX - p0.x), c1y = p0.y + 2.0 / 3.0 * (controlY - p0.y);
    double c2x = anchorX + 2.0 / 3.0 * (controlX - anchorX), c2y = anchorY + 2.0 / 3.0 * (controlY - anchorY);
    cubicCurveTo(c1x, c1y, c2x, c2y, anchorX, anchorY);
}

void VectorShape::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double anchorX,
                               double anchorY) {
    pen_ = {anchorX, anchorY};
    impl_->add({PathOp::Cubic, {c1x, c1y, c2x, c2y, anchorX, anchorY}});
}

void VectorShape::drawEllipse(double left, double top, double width, double height) {
    double rx = width / 2, ry = height / 2, cx = left + rx, cy = top + ry;
    // Distance of the control points from the quarter points: about 55.2 for a radius of 100.
    double kx = rx * kKappa, ky = ry * kKappa;
    moveTo(cx + rx, cy);
    cubicCurveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cubicCurveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cubicCurveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cubicCurveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    // Close joins the outline's ends with the joint style instead of two caps. The pen stays at
    // the rightmost point, where the outline began.
    impl_->add({PathOp::Close, {}});
}

void VectorShape::drawCircle(double cx, double cy, double radius) {
    drawEllipse(cx - radius, cy - radius, radius * 2, radius * 2);
}

void VectorShape::drawRect(double left, double top, double width, double height) {
    moveTo(left, top);
    lineTo(left + width, top);
    lineTo(left + width, top + height);
    lineTo(left, top + height);
    lineTo(left, top);
    impl_->add({PathOp::Close, {}});
}

void VectorShape::drawRoundRect(double left, double top, double width, double height, double ellipseWidth,
                                double ellipseHeight) {
    if (std::isnan(ellipseHeight) || ellipseHeight == 0) ellipseHeight = ellipseWidth;
    // Radii stop at half the side: an ellipseWidth of 80 on a rectangle 50 wide gives rx = 25, and
    // the two corners meet in the middle.
    double rx = std::clamp(ellipseWidth / 2, 0.0, width / 2),
           ry = std::clamp(ellipseHeight / 2, 0.0, height / 2);
    if (rx <= 0 || ry <= 0) {
        drawRect(left, top, width, height);
        return;
    }
    // Here kx and ky are measured from the corner, not from the arc's centre, hence 1 - kKappa: a
    // radius of 10 puts the control about 4.48 from the corner.
    double r = left + width, b = top + height, kx = rx * (1 - kKappa), ky = ry * (1 - kKappa);
    moveTo(r, b - ry);
    cubicCurveTo(r, b - ky, r - kx, b, r - rx, b);
    lineTo(left + rx, b);
    cubicCurveTo(left + kx, b, left, b - ky, left, b - ry);
    lineTo(left, top + ry);
    cubicCurveTo(left, top + ky, left + kx, top, left + rx, top);
    lineTo(r - rx, top);
    cubicCurveTo(r - kx, top, r, top + ky, r, top + ry);
    lineTo(r, b - ry);
    impl_->add({PathOp::Close, {}});
}

// Also drops the line style and the open fill, so both must be set again before drawing; position,
// alpha, mask and the other node properties stay.
void VectorShape::clear() {
    impl_ = std::make_unique<Impl>();
    pen_ = {};
}

// Tells whether anything was recorded, not whether it can be seen: a rectangle filled with alpha 0
// counts as drawing.
bool VectorShape::isEmpty() const {
    std::vector<Item> scratch;
    return impl_->all(scratch).empty();
}

Rectangle VectorShape::getBounds() const {
    std::vector<Item> scratch;
    cairo_t* cr = measuringContext();
    std::optional<Rectangle> bounds;
    for (const Item* item : impl_->all(scratch)) {
        replay(cr, item->path);
        double x1, y1, x2, y2;
        if (item->isFill) {
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_path_extents(cr, &x1, &y1, &x2, &y2);
        } else {
            applyLine(cr, item->line);
            cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
        }
        // Either extent is enough, so a filled path from (0, 5) to (40, 5) still counts with
        // height 0. Items with neither are left out, as cairo's all-zero answer for an empty path
        // would pull the bounds to the origin.
        if (x2 > x1 || y2 > y1) bounds = unite(bounds, {x1, y1, x2 - x1, y2 - y1});
    }
    cairo_new_path(cr);
    return bounds.value_or(Rectangle{});
}

void VectorShape::drawContent(cairo_t* cr) const {
    std::vector<Item> scratch;
    for (const Item* item : impl_->all(scratch)) {
        replay(cr, item->path);
        if (item->isFill) {
            // With even-odd, a circle drawn inside a rectangle of the same fill cuts a hole,
            // whichever way the two outlines run.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            if (const auto* solid = std::get_if<SolidFill>(&item->fill)) {
                setSourceRgb(cr, solid->color, std::clamp(solid->alpha, 0.0, 1.0));
                cairo_fill(cr);
            } else {
                cairo_pattern_t* pat = makeGradient(std::get<GradientStyle>(item->fill));
                // Cairo fixes the pattern to the transform in force now, so the gradient moves and
                // scales with the node. It also takes its own reference, which lets the pattern be
                // destroyed below.
                cairo_set_source(cr, pat);
                cairo_fill(cr);
                cairo_pattern_destroy(pat);
            }
        } else {
            applyLine(cr, item->line);
            setSourceRgb(cr, item->line.color, std::clamp(item->line.alpha, 0.0, 1.0));
            cairo_stroke(cr);
        }
    }
    cairo_new_path(cr);
}

// ---- VectorContainer --------------------------------------------------------

void VectorContainer::addChild(VectorNodePtr child) {
    if (!child || child.get() == this) return;
    // Adding a child again therefore moves it to the top instead of drawing it twice.
    removeChild(child.get());
    children_.push_back(std::move(child));
}

void VectorContainer::removeChild(const VectorNode* child) {
    std::erase_if(children_, [&](const VectorNodePtr& c) { return c.get() == child; });
}

Rectangle VectorContainer::getBounds() const {
    std::optional<Rectangle> bounds;
    for (const auto& c : children_) {
        // Invisible children are skipped here as in drawNode, so the bounds follow what is
        // painted.
        if (!c->visible) continue;
        Rectangle r = c->boundsInParent();
        // A child without content reports a zero-size rectangle at its position; counting it would
        // stretch the bounds to, say, an empty shape at (500, 0).
        if (!r.isEmpty()) bounds = unite(bounds, r);
    }
    return bounds.value_or(Rectangle{});
}

void VectorContainer::drawContent(cairo_t* cr) const {
    // Children share one target, so a child's blend mode acts on the siblings already drawn and,
    // unless this container is grouped, on what lies beneath the container too.
    for (const auto& c : children_) c->drawInto(cr);
}

// ---- VectorBitmap -----------------------------------------------------------

VectorBitmap::VectorBitmap(std::shared_ptr<Raster> raster) : raster_(std::move(raster)) {}

Rectangle VectorBitmap::getBounds() const {
    if (!raster_) return {};
    return raster_->rect();
}

void VectorBitmap::drawContent(cairo_t* cr) const {
    if (!raster_) return;
    std::shared_ptr<Raster> shown = raster_;
    if (!filters.empty()) {
        // Filters change pixels in place, so they run on a copy, made anew for each draw; the
        // shared raster keeps its colours for other users.
        shown = raster_->clone();
        for (const auto& f : filters) shown->applyColorMatrix(f);
    }
    cairo_set_source_surface(cr, shown->surface(), 0, 0);
    // The filter belongs to the pattern that the line above just created, so it must be set after
    // the source and again for each draw.
    cairo_pattern_set_filter(cairo_get_source(cr), smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, shown->width(), shown->height());
    cairo_fill(cr);
}

}  // namespace platform

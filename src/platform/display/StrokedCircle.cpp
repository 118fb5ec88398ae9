/*
 * Builds a ring of triangles between an inner and an outer circle and hands it to Mesh. The
 * constructor and setters clamp their input before storing it, and rebuild() derives the whole
 * geometry from the stored fields. Colour and opacity changes touch the existing vertices, but are
 * also stored so that a later rebuild keeps them.
 */
#include "platform/display/StrokedCircle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {
constexpr int kMinSegments = 24;
constexpr int kMaxSegments = 4096;  // two vertices each, well inside 16-bit indices
constexpr double kPixelsPerPoint = 4.0;
}  // namespace

StrokedCircle::StrokedCircle(double radius, double strokeWidth, std::uint32_t color, double alpha)
    : radius_(std::max(0.0, radius)),
      strokeWidth_(std::max(0.0, strokeWidth)),
      color_(color),
      strokeAlpha_(std::clamp(alpha, 0.0, 1.0)) {
    rebuild();
}

void StrokedCircle::setRadius(double r) {
    r = std::max(0.0, r);
    // Compared after clamping, so a negative radius on a circle already at 0 rebuilds nothing.
    if (r == radius_) return;
    radius_ = r;
    rebuild();
}

void StrokedCircle::setStrokeWidth(double w) {
    w = std::max(0.0, w);
    if (w == strokeWidth_) return;
    strokeWidth_ = w;
    rebuild();
}

void StrokedCircle::setColor(std::uint32_t rgb) {
    color_ = rgb;
    Mesh::setColor(rgb);
}

void StrokedCircle::setStrokeAlpha(double a) {
    strokeAlpha_ = std::clamp(a, 0.0, 1.0);
    for (int i = 0; i < numVertices(); ++i) setVertexAlpha(i, strokeAlpha_);
}

double StrokedCircle::innerRadius() const {
    // When the stroke is wider than the diameter this stops at 0: the inner vertices all fall on
    // the origin and the ring becomes a disc.
    return std::max(0.0, radius_ - strokeWidth_ / 2);
}
double StrokedCircle::outerRadius() const {
    return radius_ + strokeWidth_ / 2;
}

void StrokedCircle::rebuild() {
    const double inner = innerRadius(), outer = outerRadius();
    // Without a stroke there is nothing to draw, so the mesh is emptied. A radius of 0 with a
    // stroke still gives a dot.
    if (strokeWidth_ <= 0 || outer <= 0) {
        segments_ = 0;
        setGeometry({}, {});
        return;
    }
    // A chord of a circle of radius r over angle 2 pi / n sags r (1 - cos(pi / n)),
    // about r pi^2 / (2 n^2): a quarter pixel at most gives n = pi sqrt(2 r).
    const double outerPixels = outer * kPixelsPerPoint;
    // Radius 120 and stroke 18 give an outer radius of 129 points, or 516 pixels: pi * sqrt(1032)
    // is about 100.9, so 101 segments.
    segments_ = std::clamp(static_cast<int>(std::ceil(std::numbers::pi * std::sqrt(2.0 * outerPixels))),
                           kMinSegments, kMaxSegments);
    std::vector<Vertex> vertices;
    vertices.reserve(static_cast<std::size_t>(segments_) * 2);
    Vertex base;
    base.r = static_cast<float>((color_ >> 16) & 0xFF) / 255.0f;
    base.g = static_cast<float>((color_ >> 8) & 0xFF) / 255.0f;
    base.b = static_cast<float>(color_ & 0xFF) / 255.0f;
    base.a = static_cast<float>(strokeAlpha_);
    for (int i = 0; i < segments_; ++i) {
        const double angle = 2 * std::numbers::pi * i / segments_;
        const double c = std::cos(angle), s = std::sin(angle);
        Vertex in = base, out = base;
        in.x = static_cast<float>(inner * c);
        in.y = static_cast<float>(inner * s);
        out.x = static_cast<float>(outer * c);
        out.y = static_cast<float>(outer * s);
        // Inner vertices take the even indices and outer ones the odd; the index loop below relies
        // on this order.
        vertices.push_back(in);
        vertices.push_back(out);
    }
    std::vector<std::uint16_t> indices;
    indices.reserve(static_cast<std::size_t>(segments_) * 6);
    for (int i = 0; i < segments_; ++i) {
        const auto a = static_cast<std::uint16_t>(2 * i), b = static_cast<std::uint16_t>(2 * i + 1);
        // The remainder joins the last segment to the first: with 101 segments, i = 100 gives c =
        // 202 % 202 = 0 and d = 203 % 202 = 1.
        const auto c = static_cast<std::uint16_t>((2 * i + 2) % (2 * segments_));
        const auto d = static_cast<std::uint16_t>((2 * i + 3) % (2 * segments_));
        indices.insert(indices.end(), {a, b, c, b, d, c});
    }
    setGeometry(std::move(vertices), std::move(indices));
}

}  // namespace platform

#include <cmath>
#include <optional>
#include <vector>

#include "platform/render/Painter.h"
#include "platform/textures/Ink.h"
#include "platform/textures/Texture.h"

namespace platform {

namespace {

constexpr std::uint16_t kQuadCorners[6] = {0, 1, 2, 1, 3, 2};

bool sameColour(const Vertex& a, const Vertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

// Transparent pixels change nothing under every blend but None, so leaving
// them out changes no pixel, as long as the triangles interpolate what the
// quad would: one colour over the whole quad (its two triangles would blend
// unequal corners differently), and flat 2D placement. Only where the picture
// shows at half its pixels or more, so that no deeper mipmap level blurs ink
// past the outline's margin, and large enough for the triangles to pay.
// Where the picture is opaque and drawn at full alpha and upright, what it
// hides is noted too (see the occluders in Painter.cpp).
void Painter::batchPicture(const std::array<Vertex, 4>& q, const Texture* texture, bool smoothing) {
    if (texture == nullptr || texture->isDisposed() || state().in3D || stack_.empty()) {
        batchQuad(q, texture, smoothing);
        return;
    }
    const Target& t = stack_.current();
    const double kx = t.viewportWidth / t.width, ky = t.viewportHeight / t.height;
    const Point p0 = toTarget(q[0].x, q[0].y), p1 = toTarget(q[1].x, q[1].y), p2 = toTarget(q[2].x, q[2].y);
    const double across = std::hypot((p1.x - p0.x) * kx, (p1.y - p0.y) * ky);
    const double down = std::hypot((p2.x - p0.x) * kx, (p2.y - p0.y) * ky);
    auto texels = [&](const Vertex& a, const Vertex& b) {
        return std::abs(b.u - a.u) * static_cast<double>(texture->nativeWidth()) +
               std::abs(b.v - a.v) * static_cast<double>(texture->nativeHeight());
    };
    const bool shownLarge = across >= 0.5 * texels(q[0], q[1]) && down >= 0.5 * texels(q[0], q[2]);
    const bool oneColour = sameColour(q[0], q[1]) && sameColour(q[0], q[2]) && sameColour(q[0], q[3]);

    std::optional<Rectangle> opaque;
    const auto& solid = texture->opaqueInterior();
    const bool upright = std::abs(p0.y - p1.y) < 1e-4 && std::abs(p0.x - p2.x) < 1e-4;
    if (solid && shownLarge && upright && oneColour && q[0].a * state().alpha >= 1 && texture->width() > 0 &&
        texture->height() > 0) {
        auto at = [&](double u, double v) {
            const double a = (u - q[0].u) / (q[1].u - q[0].u), b = (v - q[0].v) / (q[2].v - q[0].v);
            return Point{p0.x + a * (p1.x - p0.x) + b * (p2.x - p0.x),
                         p0.y + a * (p1.y - p0.y) + b * (p2.y - p0.y)};
        };
        if (q[1].u != q[0].u && q[2].v != q[0].v && q[1].v == q[0].v && q[2].u == q[0].u) {
            const Point a = at(solid->left() / texture->width(), solid->top() / texture->height());
            const Point b = at(solid->right() / texture->width(), solid->bottom() / texture->height());
            opaque =
                Rectangle{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
        }
    }
    const Rectangle* hides = opaque ? &*opaque : nullptr;

    // Clearly larger than its pixels, a picture is sampled from its first level alone.
    const bool magnified = across >= 1.05 * texels(q[0], q[1]) && down >= 1.05 * texels(q[0], q[2]);
    const InkMesh* ink = texture->inkMesh(magnified);
    if (ink == nullptr || state().blendMode == BlendMode::None || !oneColour || !shownLarge ||
        across * down < kInkLeastShownPixels) {
        batchTriangles(q.data(), 4, kQuadCorners, 6, texture, smoothing, nullptr, hides);
        return;
    }
    thread_local std::vector<Vertex> vertices;
    vertices.clear();
    for (const Point& p : ink->points) {
        const auto a = static_cast<float>(p.x), b = static_cast<float>(p.y);
        Vertex v = q[0];
        v.x = q[0].x + a * (q[1].x - q[0].x) + b * (q[2].x - q[0].x);
        v.y = q[0].y + a * (q[1].y - q[0].y) + b * (q[2].y - q[0].y);
        v.u = q[0].u + a * (q[1].u - q[0].u) + b * (q[2].u - q[0].u);
        v.v = q[0].v + a * (q[1].v - q[0].v) + b * (q[2].v - q[0].v);
        vertices.push_back(v);
    }
    batchTriangles(vertices.data(), vertices.size(), ink->indices.data(), ink->indices.size(), texture,
                   smoothing, nullptr, hides);
}

}  // namespace platform

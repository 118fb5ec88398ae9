#include <cmath>
#include <vector>

#include "platform/render/Painter.h"
#include "platform/textures/Ink.h"
#include "platform/textures/Texture.h"

namespace platform {

namespace {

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
void Painter::batchPicture(const std::array<Vertex, 4>& q, const Texture* texture, bool smoothing) {
    const InkMesh* ink = texture != nullptr && !texture->isDisposed() ? texture->inkMesh() : nullptr;
    const bool drawsAll = state().blendMode == BlendMode::None || state().in3D || targets_.empty() ||
                          !sameColour(q[0], q[1]) || !sameColour(q[0], q[2]) || !sameColour(q[0], q[3]);
    if (ink == nullptr || drawsAll) {
        batchQuad(q, texture, smoothing);
        return;
    }
    const Target& t = targets_.back();
    const double kx = t.viewportWidth / t.width, ky = t.viewportHeight / t.height;
    auto shownPixels = [&](const Vertex& a, const Vertex& b) {
        const Point pa = toTarget(a.x, a.y), pb = toTarget(b.x, b.y);
        return std::hypot((pb.x - pa.x) * kx, (pb.y - pa.y) * ky);
    };
    auto texels = [&](const Vertex& a, const Vertex& b) {
        return std::abs(b.u - a.u) * texture->nativeWidth() + std::abs(b.v - a.v) * texture->nativeHeight();
    };
    const double across = shownPixels(q[0], q[1]), down = shownPixels(q[0], q[2]);
    if (across < 0.5 * texels(q[0], q[1]) || down < 0.5 * texels(q[0], q[2]) ||
        across * down < kInkLeastShownPixels) {
        batchQuad(q, texture, smoothing);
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
                   smoothing);
}

}  // namespace platform

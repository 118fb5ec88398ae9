/*
 * Draws, measures and hit-tests a free-form set of triangles held as a vertex list and an index
 * list. The setters change those lists and mark the object changed, and render hands both lists to
 * the painter in one batch. Bounds come from the vertices alone while hits go by the triangles, so
 * a vertex that no index names can widen the bounds but is never hit.
 */
#include "platform/display/Mesh.h"

#include <algorithm>

#include "platform/render/GpuPrewarm.h"

namespace platform {

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<std::uint16_t> indices, TexturePtr texture)
    : texture_(std::move(texture)) {
    setGeometry(std::move(vertices), std::move(indices));
}

void Mesh::setGeometry(std::vector<Vertex> vertices, std::vector<std::uint16_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // A trailing partial triangle cannot be drawn.
    indices_.resize(indices_.size() - indices_.size() % 3);
    markChanged();
}

void Mesh::setVertexPosition(int i, double x, double y) {
    if (i < 0 || i >= numVertices()) return;
    vertices_[i].x = static_cast<float>(x);
    vertices_[i].y = static_cast<float>(y);
    markChanged();
}

void Mesh::setTexCoords(int i, double u, double v) {
    if (i < 0 || i >= numVertices()) return;
    vertices_[i].u = static_cast<float>(u);
    vertices_[i].v = static_cast<float>(v);
    markChanged();
}

// The colour is packed as 0xRRGGBB: 0xFF8000 gives r = 1, g = 128 / 255 (about 0.5) and b = 0. The
// vertex's alpha stays as it was.
void Mesh::setVertexColor(int i, std::uint32_t rgb) {
    if (i < 0 || i >= numVertices()) return;
    vertices_[i].r = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
    vertices_[i].g = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
    vertices_[i].b = static_cast<float>(rgb & 0xFF) / 255.0f;
    markChanged();
}

void Mesh::setVertexAlpha(int i, double alpha) {
    if (i < 0 || i >= numVertices()) return;
    vertices_[i].a = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
    markChanged();
}

void Mesh::setColor(std::uint32_t rgb) {
    for (int i = 0; i < numVertices(); ++i) setVertexColor(i, rgb);
}

Rectangle Mesh::getBounds(const DisplayObject* targetSpace) const {
    const Matrix m = getTransformationMatrix(targetSpace);
    // Without vertices the result is an empty rectangle at the place of the mesh's origin in the
    // target space.
    if (vertices_.empty()) {
        const Point p = m.transform(0, 0);
        return {p.x, p.y, 0, 0};
    }
    Point first = m.transform(vertices_[0].x, vertices_[0].y);
    double l = first.x, t = first.y, r = first.x, b = first.y;
    // Each vertex is transformed before it is measured, so a turned mesh gets a tight box rather
    // than the box of its turned local bounds.
    for (const Vertex& v : vertices_) {
        const Point p = m.transform(v.x, v.y);
        l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
    }
    return {l, t, r - l, b - t};
}

DisplayObject* Mesh::hitTest(const Point& local) {
    if (!visible() || !touchable()) return nullptr;
    auto side = [](const Vertex& a, const Vertex& b, const Point& p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    // The sign of side() tells which side of an edge the point lies on. For (0,0), (10,0), (0,10)
    // and the point (2,3) the values are 30, 50 and 20: no mixed signs, so it is a hit. Either
    // winding works, and a zero (on an edge) counts as inside.
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        if (indices_[i] >= vertices_.size() || indices_[i + 1] >= vertices_.size() ||
            indices_[i + 2] >= vertices_.size())
            continue;
        const Vertex &a = vertices_[indices_[i]], &b = vertices_[indices_[i + 1]],
                     &c = vertices_[indices_[i + 2]];
        // Three equal corners would give zeros for every point and so hit everywhere.
        if (side(a, b, Point{c.x, c.y}) == 0) continue;  // no area to hit
        const double d1 = side(a, b, local), d2 = side(b, c, local), d3 = side(c, a, local);
        const bool hasNegative = d1 < 0 || d2 < 0 || d3<0, hasPositive = d1> 0 || d2 > 0 || d3 > 0;
        if (!(hasNegative && hasPositive)) return this;
    }
    return nullptr;
}

DisplayObject::KeptLook Mesh::keptLook() const {
    return {KeptLook::Kind::Leaf, texture_.get()};
}

int Mesh::sendTextures() {
    return uploadTexture(texture_.get());
}

void Mesh::render(Painter& painter) {
    if (indices_.empty()) return;
    // A null texture still draws, in the vertex colours; a disposed one draws nothing.
    if (texture_ && texture_->isDisposed()) return;
    painter.batchTriangles(vertices_.data(), vertices_.size(), indices_.data(), indices_.size(),
                           texture_.get(), smoothing_);
}

}  // namespace platform

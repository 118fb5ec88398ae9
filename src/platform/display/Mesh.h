#pragma once

#include <cstdint>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/render/Painter.h"
#include "platform/textures/Texture.h"

namespace platform {

// Triangles with a position, texture coordinates (0..1 of the texture), a
// colour and an alpha per vertex; untextured when the texture is null. Indices
// name vertices, three to a triangle; at most 65536 vertices.
//
//   std::vector<Vertex> v(4);  // fill x, y, u, v, r, g, b, a
//   auto strip = make<Mesh>(v, std::vector<std::uint16_t>{0, 1, 2, 1, 3, 2}, texture);
//   strip->setVertexPosition(3, 40, 12);
class Mesh : public DisplayObject {
public:
    Mesh() = default;
    Mesh(std::vector<Vertex> vertices, std::vector<std::uint16_t> indices, TexturePtr texture = nullptr);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<std::uint16_t>& indices() const { return indices_; }
    void setGeometry(std::vector<Vertex> vertices, std::vector<std::uint16_t> indices);
    int numVertices() const { return static_cast<int>(vertices_.size()); }
    int numTriangles() const { return static_cast<int>(indices_.size() / 3); }

    // Per-vertex changes; indices out of range are ignored.
    void setVertexPosition(int i, double x, double y);
    void setTexCoords(int i, double u, double v);
    void setVertexColor(int i, std::uint32_t rgb);
    void setVertexAlpha(int i, double alpha);
    // Every vertex at once.
    void setColor(std::uint32_t rgb);

    const TexturePtr& texture() const { return texture_; }
    KeptLook keptLook() const override;
    int sendTextures() override;
    void setTexture(TexturePtr t) {
        texture_ = std::move(t);
        markChanged();
    }
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool s) { assign(smoothing_, s); }

    // The bounds of the vertices.
    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    // Hits inside any triangle.
    DisplayObject* hitTest(const Point& local) override;
    void render(Painter& painter) override;

protected:
    std::vector<Vertex> vertices_;
    std::vector<std::uint16_t> indices_;

private:
    TexturePtr texture_;
    bool smoothing_ = true;
};

}  // namespace platform

/*
 * Declares a coloured rectangle and its textured variant. Quad holds the size, four corner colours
 * and four corner alphas; Image reuses them, adding a texture and a smoothing switch, and inherits
 * the hit test on the full rectangle.
 */
#pragma once

#include <array>
#include <cstdint>

#include "platform/display/DisplayObject.h"
#include "platform/textures/Texture.h"

namespace platform {

struct Vertex;

// A rectangle of colour; vertices are top-left, top-right, bottom-left, bottom-right.
class Quad : public DisplayObject {
public:
    Quad(double width, double height, std::uint32_t color = 0xFFFFFF);

    // Reads the top-left corner only, so it speaks for the whole quad only while the corners share
    // one colour.
    std::uint32_t color() const { return colors_[0]; }
    void setColor(std::uint32_t rgb) {
        colors_.fill(rgb);
        markChanged();
    }
    // Corners are numbered 0 to 3; at() throws std::out_of_range for any other index.
    std::uint32_t vertexColor(int i) const { return colors_.at(i); }
    void setVertexColor(int i, std::uint32_t rgb) { assign(colors_.at(i), rgb); }
    double vertexAlpha(int i) const { return alphas_.at(i); }
    KeptLook keptLook() const override;
    void setVertexAlpha(int i, double a) { assign(alphas_.at(i), a); }

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(const Point& local) override;
    void render(Painter& painter) override;

protected:
    // Size in the object's own coordinates, before its transform.
    double quadWidth_;
    double quadHeight_;
    std::array<std::uint32_t, 4> colors_{};
    std::array<double, 4> alphas_{1, 1, 1, 1};
};

// A textured quad; color() multiplies the texture's colours.
class Image : public Quad {
public:
    // A null texture gives a quad of size 0 by 0.
    explicit Image(TexturePtr texture);

    const TexturePtr& texture() const { return texture_; }
    KeptLook keptLook() const override;
    int sendTextures() override;
    // Keeps the present size, so a new texture is stretched to it until readjustSize is called.
    void setTexture(TexturePtr t);
    // Resizes the quad to the texture's size.
    void readjustSize();
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool s) { assign(smoothing_, s); }

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    void render(Painter& painter) override;

private:
    TexturePtr texture_;
    bool smoothing_ = true;
};

}  // namespace platform

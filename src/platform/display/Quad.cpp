/*
 * Draws a rectangle, plain or textured, as four corner vertices. Both render methods build the
 * corners with one helper from the size, colours and alphas held in Quad, then pass them to the
 * painter. For a trimmed texture Image draws a smaller quad within the full size, while bounds and
 * hit tests go on using the full size.
 */
#include "platform/display/Quad.h"

#include "platform/render/GpuPrewarm.h"
#include "platform/render/Painter.h"

namespace platform {

namespace {
// Splits 0xRRGGBB into channels from 0 to 1; alpha is passed on without clamping.
Vertex coloured(float x, float y, float u, float v, std::uint32_t rgb, double alpha) {
    Vertex vx;
    vx.x = x;
    vx.y = y;
    vx.u = u;
    vx.v = v;
    vx.r = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
    vx.g = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
    vx.b = static_cast<float>(rgb & 0xFF) / 255.0f;
    vx.a = static_cast<float>(alpha);
    return vx;
}
}  // namespace

Quad::Quad(double width, double height, std::uint32_t color) : quadWidth_(width), quadHeight_(height) {
    colors_.fill(color);
}

Rectangle Quad::getBounds(const DisplayObject* targetSpace) const {
    return getTransformationMatrix(targetSpace).transformRect({0, 0, quadWidth_, quadHeight_});
}

DisplayObject* Quad::hitTest(const Point& local) {
    if (!visible() || !touchable()) return nullptr;
    return Rectangle{0, 0, quadWidth_, quadHeight_}.contains(local.x, local.y) ? this : nullptr;
}

DisplayObject::KeptLook Quad::keptLook() const {
    KeptLook look{KeptLook::Kind::Leaf};
    look.rectangle = true;
    look.opaque = true;
    // One corner below 1 is enough to clear the flag: alphas 1, 1, 1, 0.5 are not opaque.
    for (int i = 0; i < 4; ++i) look.opaque = look.opaque && vertexAlpha(i) >= 1;
    return look;
}

void Quad::render(Painter& painter) {
    float w = static_cast<float>(quadWidth_), h = static_cast<float>(quadHeight_);
    std::array<Vertex, 4> v = {
        coloured(0, 0, 0, 0, colors_[0], alphas_[0]), coloured(w, 0, 1, 0, colors_[1], alphas_[1]),
        coloured(0, h, 0, 1, colors_[2], alphas_[2]), coloured(w, h, 1, 1, colors_[3], alphas_[3])};
    painter.batchQuad(v, nullptr, true);
}

// The base class is initialised before texture_, so the size is read before the pointer is moved
// away. White leaves the texture's colours unchanged.
Image::Image(TexturePtr texture)
    : Quad(texture ? texture->width() : 0, texture ? texture->height() : 0, 0xFFFFFF),
      texture_(std::move(texture)) {}

void Image::setTexture(TexturePtr t) {
    texture_ = std::move(t);
    markChanged();
}

void Image::readjustSize() {
    if (!texture_) return;
    quadWidth_ = texture_->width();
    quadHeight_ = texture_->height();
    markChanged();
}

Rectangle Image::getBounds(const DisplayObject* targetSpace) const {
    return Quad::getBounds(targetSpace);
}

DisplayObject::KeptLook Image::keptLook() const {
    // Matches render, which draws nothing without a texture.
    if (!texture_) return {KeptLook::Kind::Nothing};
    KeptLook look{KeptLook::Kind::Leaf, texture_.get()};
    look.rectangle = true;
    look.stretchedTexture = true;
    return look;
}

int Image::sendTextures() {
    return uploadTexture(texture_.get());
}

void Image::render(Painter& painter) {
    if (!texture_ || texture_->isDisposed()) return;
    // A trimmed region sits inside its frame: draw the region's own rectangle.
    float x0 = 0, y0 = 0;
    float w = static_cast<float>(quadWidth_), h = static_cast<float>(quadHeight_);
    // The scale is the quad's size over the frame's, and the offset is the frame's position
    // negated. With a quad 200 wide, a frame of width 100 at x = -10 and a region 80 wide, sx is
    // 2, so the picture starts at x0 = 20 and is 160 wide.
    if (const auto& frame = texture_->frame()) {
        double sx = quadWidth_ / frame->width, sy = quadHeight_ / frame->height;
        x0 = static_cast<float>(-frame->x * sx);
        y0 = static_cast<float>(-frame->y * sy);
        w = static_cast<float>(texture_->region().width * sx);
        h = static_cast<float>(texture_->region().height * sy);
    }
    // Texture coordinates run from 0 to 1 over the drawn rectangle, which for a trimmed texture is
    // the region and not the frame.
    std::array<Vertex, 4> v = {coloured(x0, y0, 0, 0, colors_[0], alphas_[0]),
                               coloured(x0 + w, y0, 1, 0, colors_[1], alphas_[1]),
                               coloured(x0, y0 + h, 0, 1, colors_[2], alphas_[2]),
                               coloured(x0 + w, y0 + h, 1, 1, colors_[3], alphas_[3])};
    // A trimmed region keeps to its quad; any other picture may be drawn as its ink.
    if (texture_->frame())
        painter.batchQuad(v, texture_.get(), smoothing_);
    else
        painter.batchPicture(v, texture_.get(), smoothing_);
}

}  // namespace platform

#include "platform/display/Quad.h"

#include "platform/render/Painter.h"

namespace platform {

namespace {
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
Vertex lerp(const Vertex& p, const Vertex& q, float t) {
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    Vertex out;
    out.x = mix(p.x, q.x);
    out.y = mix(p.y, q.y);
    out.u = mix(p.u, q.u);
    out.v = mix(p.v, q.v);
    out.r = mix(p.r, q.r);
    out.g = mix(p.g, q.g);
    out.b = mix(p.b, q.b);
    out.a = mix(p.a, q.a);
    return out;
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

void Quad::render(Painter& painter) {
    float w = static_cast<float>(quadWidth_), h = static_cast<float>(quadHeight_);
    std::array<Vertex, 4> v = {
        coloured(0, 0, 0, 0, colors_[0], alphas_[0]), coloured(w, 0, 1, 0, colors_[1], alphas_[1]),
        coloured(0, h, 0, 1, colors_[2], alphas_[2]), coloured(w, h, 1, 1, colors_[3], alphas_[3])};
    painter.batchQuad(v, nullptr, true);
}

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

void Image::render(Painter& painter) {
    if (!texture_ || texture_->isDisposed()) return;
    // A trimmed region sits inside its frame: draw the region's own rectangle.
    float x0 = 0, y0 = 0;
    float w = static_cast<float>(quadWidth_), h = static_cast<float>(quadHeight_);
    if (const auto& frame = texture_->frame()) {
        double sx = quadWidth_ / frame->width, sy = quadHeight_ / frame->height;
        x0 = static_cast<float>(-frame->x * sx);
        y0 = static_cast<float>(-frame->y * sy);
        w = static_cast<float>(texture_->region().width * sx);
        h = static_cast<float>(texture_->region().height * sy);
    }
    std::array<Vertex, 4> v = {coloured(x0, y0, 0, 0, colors_[0], alphas_[0]),
                               coloured(x0 + w, y0, 1, 0, colors_[1], alphas_[1]),
                               coloured(x0, y0 + h, 0, 1, colors_[2], alphas_[2]),
                               coloured(x0 + w, y0 + h, 1, 1, colors_[3], alphas_[3])};
    if (!texture_->frame() && drawAroundClearInterior(painter, v)) return;
    painter.batchQuad(v, texture_.get(), smoothing_);
}

// A picture with a large transparent middle (a ring, a frame) is drawn as the
// four bands around it: under every blend mode but None a transparent pixel
// leaves what is beneath as it was, and a software renderer pays for every
// pixel it covers. Only where the picture shows at half its pixels or more, so
// that no deeper mipmap level blurs the ring into the left-out middle.
bool Image::drawAroundClearInterior(Painter& painter, const std::array<Vertex, 4>& outer) const {
    const auto& hole = texture_->clearInterior();
    if (!hole || painter.state().blendMode == BlendMode::None) return false;
    const double texelsPerUnit = texture_->nativeWidth() / static_cast<double>(quadWidth_);
    if (quadWidth_ <= 0 || quadHeight_ <= 0 || painter.pixelsPerUnit() < 0.5 * texelsPerUnit) return false;
    const double tw = texture_->width(), th = texture_->height();
    const float u0 = static_cast<float>(hole->x / tw), u1 = static_cast<float>(hole->right() / tw);
    const float v0 = static_cast<float>(hole->y / th), v1 = static_cast<float>(hole->bottom() / th);
    // Corner colours blend across the quad as the GPU would blend them.
    auto at = [&](float u, float v) {
        Vertex top = lerp(outer[0], outer[1], u), bottom = lerp(outer[2], outer[3], u);
        return lerp(top, bottom, v);
    };
    const std::array<Vertex, 8> vertices = {outer[0],   outer[1],   outer[2],   outer[3],
                                            at(u0, v0), at(u1, v0), at(u0, v1), at(u1, v1)};
    // Outer corners 0 1 / 2 3, inner corners 4 5 / 6 7: top, right, bottom and left bands.
    static constexpr std::array<std::uint16_t, 24> kBands = {0, 1, 5, 0, 5, 4, 1, 3, 7, 1, 7, 5,
                                                             3, 2, 6, 3, 6, 7, 2, 0, 4, 2, 4, 6};
    painter.batchTriangles(vertices.data(), vertices.size(), kBands.data(), kBands.size(), texture_.get(),
                           smoothing_);
    return true;
}

}  // namespace platform

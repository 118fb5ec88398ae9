// Placeholder until the GLES2 batch renderer lands: keeps the state stack so
// the display tree can be walked.
#include "platform/render/Painter.h"

#include "platform/display/DisplayObject.h"

namespace platform {

struct Painter::Impl {};

Painter::Painter() : states_(1), impl_(std::make_unique<Impl>()) {}
Painter::~Painter() = default;

void Painter::beginFrame(int, int, double, double, std::uint32_t) {
    states_.assign(1, State{});
    drawCalls_ = 0;
}
void Painter::endFrame() {}
void Painter::pushState() { states_.push_back(states_.back()); }
void Painter::popState() {
    if (states_.size() > 1) states_.pop_back();
}
void Painter::drawObject(DisplayObject& object) {
    pushState();
    State& s = states_.back();
    s.modelview = object.transformationMatrix().concat(s.modelview);
    s.alpha *= object.alpha();
    if (object.blendMode() != BlendMode::Auto) s.blendMode = object.blendMode();
    object.render(*this);
    popState();
}
void Painter::pushClipRect(const Rectangle&) {}
void Painter::popClipRect() {}
void Painter::batchQuad(const std::array<Vertex, 4>&, const Texture*, bool) {}
void Painter::batchTriangles(const Vertex*, std::size_t, const std::uint16_t*, std::size_t, const Texture*, bool) {}
void Painter::flush() {}

}  // namespace platform

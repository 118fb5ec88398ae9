/*
 * Gives a filter two ways to draw an object: through an offscreen target, or from the one drawing
 * the object makes. On the first path drawIntoPooledTarget takes a slot and renders into it,
 * quadOver and usedTexCoordLimit describe the part that was filled, and batchThrough queues the
 * quad; the slot stays taken until releasePooledTarget. On the second, capturePicture points
 * capture_ at a local record while the object renders, and the other batchThrough queues what was
 * kept. Programs and pooled targets outlive the single draw.
 */
#include "platform/render/FilterPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/display/DisplayObject.h"
#include "platform/render/Batcher.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ShaderProgram.h"

namespace platform {

namespace {

// Pooled targets come in steps of this many pixels a side, so that content
// whose size changes a little every frame (a shrinking token, a pulsing
// button) keeps drawing through the same target instead of making a new one.
constexpr int kPoolStep = 64;
// Rounds up to a whole step: 1 to 64 give 64, 65 gives 128. Zero stays zero, so callers pass at
// least 1.
int poolSize(int pixels) {
    return (pixels + kPoolStep - 1) / kPoolStep * kPoolStep;
}

}  // namespace

FilterPainter::FilterPainter(Painter& painter) : painter_(painter) {}

FilterPainter::~FilterPainter() = default;

double FilterPainter::targetWidth() const {
    return painter_.stack_.current().width;
}

double FilterPainter::targetHeight() const {
    return painter_.stack_.current().height;
}

double FilterPainter::pixelsPerPoint() const {
    return painter_.stack_.current().viewportWidth / painter_.stack_.current().width;
}

// The function's address is the cache key, so a filter must pass the same function each time to
// find its program again.
const ShaderProgram* FilterPainter::program(std::string (*fragmentSource)()) {
    if (!painter_.ensureGL()) return nullptr;
    for (const Program& p : programs_)
        if (p.source == fragmentSource) return p.program.get();
    auto made = std::make_unique<ShaderProgram>(ShaderProgram::standardVertexShader(), fragmentSource());
    if (!made->isValid()) {
        std::fprintf(stderr, "filter shader disabled: %s\n", made->error().c_str());
        made.reset();
    }
    // A refused program is stored too, as null, so it is neither compiled nor reported again on
    // later calls. The returned pointer survives growth of the vector, which moves only the owning
    // pointers.
    programs_.push_back({fragmentSource, std::move(made)});
    return programs_.back().program.get();
}

// Corners run top left, top right, bottom left, bottom right. Only the size of `used` counts: 100
// points of a target 128 points wide end at u = 0.78125.
std::array<Vertex, 4> FilterPainter::quadOver(const Rectangle& r, const Rectangle& used,
                                              const RenderTarget& target) {
    const float um = static_cast<float>(used.width / target.width());
    const float vm = static_cast<float>(used.height / target.height());
    std::array<Vertex, 4> v;
    const float l = static_cast<float>(r.left()), t = static_cast<float>(r.top());
    const float rr = static_cast<float>(r.right()), b = static_cast<float>(r.bottom());
    v[0].x = l, v[0].y = t, v[0].u = 0, v[0].v = 0;
    v[1].x = rr, v[1].y = t, v[1].u = um, v[1].v = 0;
    v[2].x = l, v[2].y = b, v[2].u = 0, v[2].v = vm;
    v[3].x = rr, v[3].y = b, v[3].u = um, v[3].v = vm;
    return v;
}

void FilterPainter::usedTexCoordLimit(const Rectangle& used, const RenderTarget& target, float out[2]) {
    const double usedW = std::round(used.width * target.scale()),
                 usedH = std::round(used.height * target.scale());
    // Half a texel back from the content's edge: 100 used pixels of 128 give 99.5 / 128. The
    // minimum of one pixel keeps the limit from going negative for empty content.
    out[0] = static_cast<float>((std::max(1.0, usedW) - 0.5) / target.nativeWidth());
    out[1] = static_cast<float>((std::max(1.0, usedH) - 0.5) / target.nativeHeight());
}

RenderTarget* FilterPainter::drawIntoPooledTarget(DisplayObject& object, const Rectangle& bounds,
                                                  double scale) {
    // The small subtraction keeps rounding noise just above 64 pixels from asking for 65, and so
    // for a 128 pixel target.
    const int pw = poolSize(std::max(1, static_cast<int>(std::ceil(bounds.width * scale - 1e-6))));
    const int ph = poolSize(std::max(1, static_cast<int>(std::ceil(bounds.height * scale - 1e-6))));
    RenderTarget* target = nullptr;
    for (auto& slot : targetPool_) {
        if (!slot.inUse && slot.target->nativeWidth() == pw && slot.target->nativeHeight() == ph &&
            slot.target->scale() == scale) {
            slot.inUse = true;
            target = slot.target.get();
            break;
        }
    }
    if (target == nullptr) {
        // Only idle targets count towards the limit and only an idle one is dropped, since a
        // queued batch may still need the others.
        std::size_t idle = 0;
        for (auto& slot : targetPool_) idle += slot.inUse ? 0 : 1;
        if (idle >= kMaxIdleTargets) {
            for (auto it = targetPool_.begin(); it != targetPool_.end(); ++it) {
                if (!it->inUse) {
                    targetPool_.erase(it);
                    break;
                }
            }
        }
        // Marked in use before the object renders, so a filter nested inside it gets a different
        // target.
        targetPool_.push_back({RenderTarget::create(pw / scale, ph / scale, scale), true});
        target = targetPool_.back().target.get();
    }

    Painter& p = painter_;
    // Both are copied before the push, which makes the pooled target the current one.
    const Matrix outerToStage = p.targetToStage();
    const Matrix modelview = p.state().modelview;
    p.pushRenderTarget(*target);
    p.stack_.current().toStage = Matrix::translation(bounds.x, bounds.y).concat(outerToStage);
    // A reused target still holds its previous picture.
    p.clear(0, 0);
    Painter::State& s = p.mutableState();
    // Moves the corner of `bounds` to the target's origin: with bounds at (30, 40), a point at
    // (35, 40) lands at (5, 0). The toStage matrix above adds the same offset back.
    s.modelview = modelview.concat(Matrix::translation(-bounds.x, -bounds.y));
    object.render(p);
    p.popRenderTarget();
    return target;
}

void FilterPainter::releasePooledTarget(const RenderTarget* target) {
    for (auto& slot : targetPool_) {
        if (slot.target.get() == target) slot.inUse = false;
    }
}

void FilterPainter::batchThrough(const std::array<Vertex, 4>& vertices, RenderTarget& pooled,
                                 const ShaderProgram& program, std::function<void()> uniforms) {
    Painter& p = painter_;
    p.pushState();
    // The vertices are already in the target's points, so the object's transform must not be
    // applied again.
    p.mutableState().modelview = Matrix{};
    // A batch of its own (nothing joins a pooled target's quad): it keeps the target until drawn.
    if (!p.batchTriangles(vertices.data(), 4, kQuadIndices, 6, &pooled, true, &program, nullptr,
                          std::move(uniforms), {}, &pooled))
        releasePooledTarget(&pooled);  // nothing to draw
    p.popState();
}

std::optional<FilterPainter::Drawing> FilterPainter::capturePicture(DisplayObject& object) {
    Painter& p = painter_;
    Capture capture;
    capture.depth = p.stack_.depth();
    // Kept and restored below, so that captures can nest and capture_ does not outlive the local
    // it points to.
    Capture* outer = capture_;
    capture_ = &capture;
    p.pushState();
    p.mutableState().alpha = 1;
    p.mutableState().blendMode = BlendMode::Normal;
    object.render(p);
    p.popState();
    capture_ = outer;
    if (capture.spoiled || capture.drawings.size() != 1) return std::nullopt;
    Drawing& d = capture.drawings.front();
    bool white = d.texture != nullptr && d.program == nullptr && d.mode == BlendMode::Normal;
    // Alpha is left out of the test, as a faded picture still qualifies.
    for (const Vertex& v : d.vertices) white = white && v.r == 1 && v.g == 1 && v.b == 1;
    if (!white) return std::nullopt;
    return std::move(d);
}

void FilterPainter::batchThrough(const Drawing& d, const ShaderProgram* program,
                                 std::function<void()> uniforms, std::vector<float> values) {
    Painter& p = painter_;
    p.pushState();
    p.mutableState().modelview = Matrix{};
    p.batchTriangles(d.vertices.data(), d.vertices.size(), d.indices.data(), d.indices.size(), d.texture,
                     d.smoothing, program, nullptr, std::move(uniforms), std::move(values), nullptr);
    p.popState();
}

std::vector<FilterPainter::Drawing>* FilterPainter::capturing(std::size_t depth) {
    return capture_ != nullptr && capture_->depth == depth ? &capture_->drawings : nullptr;
}

// Only sets a flag; rendering goes on, and capturePicture rejects the result afterwards.
void FilterPainter::spoilCapture(std::size_t depth) {
    if (capture_ != nullptr && capture_->depth == depth) capture_->spoiled = true;
}

}  // namespace platform

/*
 * Turns a tree of display objects into batches of premultiplied vertices and issues them into the
 * window or an offscreen target. Drawing an object composes its transform, alpha and blend mode
 * onto the state stack, and its render then comes back through the batching calls, which check the
 * geometry, move it into target points and pass it to the batcher. Nothing reaches GL until a
 * flush, which uses the clip and target current at that moment. Code that changes the clip, clears
 * or leaves a target therefore flushes first, while entering a target opens a new batcher level
 * over what still waits. Pushes and pops of states, clips and targets have to balance.
 */
#include "platform/render/Painter.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite3D.h"
#include "platform/display/Stage.h"
#include "platform/filters/FilterShaders.h"
#include "platform/filters/FragmentFilter.h"
#include "platform/render/BatchDrawer.h"
#include "platform/render/Batcher.h"
#include "platform/render/FilterPainter.h"
#include "platform/render/FlattenCache.h"
#include "platform/render/Flattener.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ShaderProgram.h"
#include "platform/textures/Texture.h"

namespace platform {

struct Painter::Impl {
    explicit Impl(Painter& painter) : filters(painter), flattener(painter) {}
    Batcher batcher;
    BatchDrawer drawer;
    FilterPainter filters;
    Flattener flattener;
    std::vector<GpuVertex> scratch;  // one drawing's vertices as they go to the batcher
};

// impl_ is declared last in Painter, so the stack and the counters exist before the units receive
// the painter's reference, and they outlive the units on destruction.
Painter::Painter() : impl_(std::make_unique<Impl>(*this)) {}

bool Painter::ensureGL() {
    return impl_->drawer.ready();
}

// The result speaks for the painter's own programs alone; what comes of each filter program is not
// reported.
bool Painter::prepare() {
    if (!impl_->drawer.ready()) return false;
    for (std::string (*source)() : FilterShaders::all()) impl_->filters.program(source);
    return true;
}
Painter::~Painter() = default;

void Painter::setReordering(bool on) {
    // What was gathered under the old setting is drawn before the rule for joining batches
    // changes.
    flush();
    impl_->batcher.setReordering(on);
}

// The viewport belongs to the GL context and not to the framebuffer, so binding one without the
// other would draw at the previous target's size.
void Painter::bindTarget(const Target& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.viewportWidth, target.viewportHeight);
}

void Painter::beginFrame(int viewportWidth, int viewportHeight, double stageWidth, double stageHeight,
                         std::uint32_t clearColor) {
    impl_->batcher.reset();
    drawCalls_ = 0;
    windowOpaque_ = true;
    // The window's pixel count is the measure the fill is compared with. One factor is made a
    // double first, so the product cannot overflow an int.
    fill_.beginFrame(static_cast<double>(std::max(1, viewportWidth)) * std::max(1, viewportHeight));

    Target base;
    GLint fbo = 0;
    // The frame goes into whatever framebuffer the caller has bound, which need not be number 0.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    base.framebuffer = static_cast<unsigned>(fbo);
    base.viewportWidth = std::max(1, viewportWidth);
    base.viewportHeight = std::max(1, viewportHeight);
    // A stage without a size is shown at one point per pixel. These sizes are divisors later, in
    // flush and batchPicture, so zero must not get through.
    base.width = stageWidth > 0 ? stageWidth : base.viewportWidth;
    base.height = stageHeight > 0 ? stageHeight : base.viewportHeight;
    stack_.beginFrame(std::move(base));
    // Published so that a target pushed later outside any frame can pick it up again through
    // Perspective::current().
    Perspective::setCurrent(stack_.perspective());
    bindTarget(stack_.current());
    // Comes after the bind, since it clears whatever is bound. Full alpha here is what makes the
    // initial true of windowOpaque_ correct.
    clear(clearColor, 1.0);
}

void Painter::endFrame() {
    flush();
    while (stack_.depth() > 1) popRenderTarget();
}

void Painter::renderFrame(Stage& stage, int viewportWidth, int viewportHeight) {
    beginFrame(viewportWidth, viewportHeight, stage.stageWidth(), stage.stageHeight(), stage.color());
    drawObject(stage);
    endFrame();
}

void Painter::pushState() {
    stack_.pushState();
}

void Painter::popState() {
    stack_.popState();
}

void Painter::drawObject(DisplayObject& object) {
    drawObject(object, nullptr);
}

void Painter::drawObject(DisplayObject& object, const Matrix& transform) {
    drawObject(object, &transform);
}

void Painter::drawObject(DisplayObject& object, const Matrix* transform) {
    // The start of a tree's drawing settles every waiting layout; drawing itself lays out nothing.
    const DisplayObject::DrawingScope drawing;
    pushState();
    // These changes hold for this object and what it draws inside its render. The reference is not
    // used after render, which may push further states.
    State& s = mutableState();
    // Once a parent is in 3D, flat children take this path too, because their positions must go
    // through the same projection.
    if (s.in3D || object.is3D()) {
        Matrix3D local = Sprite3D::localMatrix3D(object);
        if (transform != nullptr) {
            // A 2D object's given transform replaces its own; a 3D sprite's places its parent space.
            local = object.is3D() ? local.then(Matrix3D::from2D(*transform)) : Matrix3D::from2D(*transform);
        }
        if (!s.in3D) {
            // On entering 3D the flat transform so far is carried on into stage space, where the
            // perspective applies, and the inverse is kept for the way back to the target. This
            // matters inside a render target, whose points are not the stage's.
            const Matrix toStage = targetToStage();
            s.world3D = local.then(Matrix3D::from2D(s.modelview.concat(toStage)));
            s.stageToTarget = toStage.inverted();
            s.in3D = true;
        } else {
            // Already in 3D: the object's own transform applies first, then its parent's, which
            // ends in stage space.
            s.world3D = local.then(s.world3D);
        }
    } else {
        // Own transform first, then the parent's: an object at x 10 in a parent scaled by 2 and
        // placed at 5 has its origin at 10 * 2 + 5 = 25.
        s.modelview = (transform != nullptr ? *transform : object.transformationMatrix()).concat(s.modelview);
    }
    // Alpha multiplies down the tree, so 0.5 inside 0.5 shows at 0.25. The blend mode is replaced
    // instead, and Auto keeps the parent's.
    s.alpha *= object.alpha();
    if (object.blendMode() != BlendMode::Auto) s.blendMode = object.blendMode();
    // Inside 3D content the stage-space bounds a filter needs are not flat: drawn unfiltered.
    if (object.filter() && !s.in3D) {
        drawFiltered(object);
    } else {
        object.render(*this);
    }
    popState();
}

Point Painter::toTarget(double x, double y) const {
    return stack_.toTarget(x, y);
}

double Painter::pixelsPerUnit() const {
    return stack_.pixelsPerUnit();
}

Matrix Painter::targetToStage() const {
    return stack_.targetToStage();
}

// A filtered object is drawn by its filter, mostly through a render target
// covering its bounds and from there through the filter's shader.
void Painter::drawFiltered(DisplayObject& object) {
    if (stack_.empty()) {  // drawn outside any frame or target: nothing to measure the target by
        object.render(*this);
        return;
    }
    object.filter()->draw(impl_->filters, object);
}

bool Painter::readyFlattened(Sprite& sprite, FlattenCache& cache) {
    return impl_->flattener.ready(sprite, cache);
}

bool Painter::drawFlattened(Sprite& sprite, FlattenCache& cache) {
    return impl_->flattener.draw(sprite, cache);
}

int Painter::prepareFlattened(DisplayObject& root, const Matrix& stageToTarget, int viewportWidth,
                              int viewportHeight, double width, double height) {
    return impl_->flattener.prepare(root, stageToTarget, viewportWidth, viewportHeight, width, height);
}

void Painter::pushClipRect(const Rectangle& localRect) {
    // A captured drawing, as batchTriangles records it, holds vertices, texture, program and blend
    // mode but no clip, so a capture at this depth could not reproduce clipped content.
    impl_->filters.spoilCapture(stack_.depth());
    // Batches are drawn with the clip current at the flush, so those waiting must go out before
    // the new one applies.
    flush();
    stack_.pushClip(localRect);
}

void Painter::popClipRect() {
    if (stack_.clip() == nullptr) return;
    // The same order as in pushClipRect: what was gathered inside the clip is drawn while it still
    // holds.
    flush();
    stack_.popClip();
}

void Painter::batchQuad(const std::array<Vertex, 4>& vertices, const Texture* texture, bool smoothing) {
    batchTriangles(vertices.data(), 4, kQuadIndices, 6, texture, smoothing, nullptr);
}

void Painter::batchQuad(const std::array<Vertex, 4>& vertices, const Texture* texture, bool smoothing,
                        const ShaderProgram* program) {
    batchTriangles(vertices.data(), 4, kQuadIndices, 6, texture, smoothing, program);
}

void Painter::batchTriangles(const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                             std::size_t indexCount, const Texture* texture, bool smoothing) {
    batchTriangles(vertices, vertexCount, indices, indexCount, texture, smoothing, nullptr);
}

void Painter::batchTriangles(const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                             std::size_t indexCount, const Texture* texture, bool smoothing,
                             const ShaderProgram* program) {
    batchTriangles(vertices, vertexCount, indices, indexCount, texture, smoothing, program, nullptr);
}

void Painter::batchTriangles(const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                             std::size_t indexCount, const Texture* texture, bool smoothing,
                             const ShaderProgram* program, const Rectangle* opaque) {
    batchTriangles(vertices, vertexCount, indices, indexCount, texture, smoothing, program, opaque, nullptr,
                   {}, nullptr);
}

// The other overloads end here. The early returns do not release `pooled`, so it is still the
// caller's after them. Without `uniforms`, neither `uniformValues` nor `pooled` is passed on to
// the batcher.
bool Painter::batchTriangles(const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                             std::size_t indexCount, const Texture* texture, bool smoothing,
                             const ShaderProgram* program, const Rectangle* opaque,
                             std::function<void()> uniforms, std::vector<float> uniformValues,
                             RenderTarget* pooled) {
    // A drawing with more vertices than a batch may hold is dropped whole, not split.
    if (vertexCount == 0 || indexCount == 0 || vertexCount > kMaxBatchVertices) return false;
    // An index past the given vertices would read another object's vertices: drop the whole call.
    for (std::size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) return false;
    }
    if (stack_.clip() != nullptr && stack_.clip()->isEmpty()) return false;  // clipped away entirely
    BatchKey key;
    key.program = program;
    // Auto means inherit, so an Auto that reaches this point had no ancestor with a mode of its
    // own and is drawn as Normal.
    key.blendMode = state().blendMode == BlendMode::Auto ? BlendMode::Normal : state().blendMode;
    if (texture != nullptr) {
        if (texture->isDisposed()) return false;
        key.glName = texture->glTexture();
        if (key.glName == 0) return false;  // disposed root, or a render target never drawn into
        // The root's id, not the sub-picture's, lets different pictures from one atlas share a
        // batch. Without a texture the smoothing also stays at its default, so it does not keep
        // plain shapes apart.
        key.texture = texture->root()->uniqueId();
        key.smoothing = smoothing;
        key.mipmaps = texture->mipmaps();
    }
    Impl& im = *impl_;
    // While a filter captures this depth, the drawing is recorded and not batched, hence the
    // false. Position and alpha are worked out now because the state will have changed by the time
    // the record is used. Colours stay straight and texture coordinates stay those of the given
    // texture.
    if (std::vector<FilterPainter::Drawing>* kept = im.filters.capturing(stack_.depth())) {
        FilterPainter::Drawing d;
        for (std::size_t i = 0; i < vertexCount; ++i) {
            Vertex v = vertices[i];
            const Point p = toTarget(v.x, v.y);
            v.x = static_cast<float>(p.x);
            v.y = static_cast<float>(p.y);
            v.a *= static_cast<float>(state().alpha);
            d.vertices.push_back(v);
        }
        d.indices.assign(indices, indices + indexCount);
        d.texture = texture;
        d.smoothing = smoothing;
        d.program = program;
        d.mode = key.blendMode;
        kept->push_back(std::move(d));
        return false;
    }
    const Matrix& m = state().modelview;
    const bool in3D = state().in3D;
    const float alpha = static_cast<float>(state().alpha);
    // Clearing keeps the capacity, so steady drawing allocates nothing here. The batcher is given
    // a pointer into this vector, which holds only until the next drawing refills it.
    im.scratch.clear();
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        GpuVertex g;
        if (in3D) {
            // With perspective the mapping is not affine, so each corner is projected by itself.
            // The flat case applies the modelview directly.
            const Point p = toTarget(v.x, v.y);
            g.x = static_cast<float>(p.x);
            g.y = static_cast<float>(p.y);
        } else {
            g.x = static_cast<float>(m.a * v.x + m.c * v.y + m.tx);
            g.y = static_cast<float>(m.b * v.x + m.d * v.y + m.ty);
        }
        g.u = v.u;
        g.v = v.v;
        // The batch is keyed by the root texture, so the coordinates have to be the root's as
        // well.
        if (texture != nullptr) texture->toRootTexCoords(g.u, g.v);
        // Alpha comes first because the colours are premultiplied by it: red 1 with vertex alpha
        // 0.5 under state alpha 0.5 is stored as red 0.25, alpha 0.25.
        g.a = v.a * alpha;
        g.r = v.r * g.a;
        g.g = v.g * g.a;
        g.b = v.b * g.a;
        im.scratch.push_back(g);
    }
    Batcher::Grid grid;
    if (!stack_.empty()) {
        const Target& t = stack_.current();
        grid = {t.width, t.height, t.viewportWidth, t.viewportHeight};
    }
    const bool window = stack_.depth() == 1;
    // Erase and None can lower the window's alpha. The flag falls before alphaFull is read below,
    // so this drawing already counts, and it stays down until the next beginFrame.
    if (window && (key.blendMode == BlendMode::Erase || key.blendMode == BlendMode::None))
        windowOpaque_ = false;
    Batcher::Drawing d;
    d.key = key;
    d.vertices = im.scratch.data();
    d.vertexCount = vertexCount;
    d.indices = indices;
    d.indexCount = indexCount;
    // Points at a local, like the vertices pointing into scratch: good for the duration of the add
    // call only.
    d.grid = stack_.empty() ? nullptr : &grid;
    if (texture != nullptr) {
        d.rootWidth = texture->root()->nativeWidth();
        d.rootHeight = texture->root()->nativeHeight();
    }
    d.projected = in3D;
    d.opaque = opaque;
    d.alphaFull = window && windowOpaque_;
    if (uniforms) return im.batcher.addWithUniforms(d, std::move(uniforms), std::move(uniformValues), pooled);
    return im.batcher.add(d);
}

void Painter::flush() {
    Impl& im = *impl_;
    // Returns before any GL call when nothing waits.
    if (!im.batcher.waiting()) return;
    const bool discard = stack_.empty() ? false : stack_.current().discard;
    if (discard || !im.drawer.ready()) {
        // Dropped batches may still hold pooled targets, which must go back to the pool even
        // though nothing is drawn.
        for (const Batch& batch : im.batcher.drop())
            if (batch.pooled) im.filters.releasePooledTarget(batch.pooled);
        return;
    }
    Target fallback;
    // With an empty stack this refers to fallback itself, so the values filled in below are the
    // ones the drawing sees.
    const Target& target = stack_.empty() ? fallback : stack_.current();
    if (stack_.empty()) {
        // Drawn outside a frame and outside a target: into whatever is bound, at its viewport.
        GLint vp[4] = {0, 0, 1, 1};
        glGetIntegerv(GL_VIEWPORT, vp);
        fallback.viewportWidth = std::max(1, vp[2]);
        fallback.viewportHeight = std::max(1, vp[3]);
        fallback.width = fallback.viewportWidth;
        fallback.height = fallback.viewportHeight;
    }

    const Rectangle* clip = stack_.clip();
    // Pixels per point: a viewport 2048 wide showing 1024 points gives 2, so a clip starting at
    // 100 points starts at pixel 200 in the fill count.
    const double kx = target.viewportWidth / target.width, ky = target.viewportHeight / target.height;
    FillCounter::Rect inTarget{0, 0, static_cast<double>(target.viewportWidth),
                               static_cast<double>(target.viewportHeight)};
    if (clip != nullptr) {
        inTarget = {std::max(inTarget.left, clip->left() * kx), std::max(inTarget.top, clip->top() * ky),
                    std::min(inTarget.right, clip->right() * kx),
                    std::min(inTarget.bottom, clip->bottom() * ky)};
    }
    for (const Batch& batch : im.batcher.take()) {
        // A batch left without triangles costs no draw call, but its pooled target still has to be
        // given back.
        if (batch.indices.empty()) {
            if (batch.pooled) im.filters.releasePooledTarget(batch.pooled);
            continue;
        }
        im.drawer.draw(batch, target, clip);
        ++drawCalls_;
        // Counts the triangles' pixels within the target and clip only. Positions are read in
        // place, one GpuVertex apart; the check above ensures there is a first vertex to point at.
        fill_.addTriangles(&batch.vertices[0].x, sizeof(GpuVertex), batch.indices.data(),
                           batch.indices.size(), kx, ky, inTarget);
        // Not before the draw, since the batch may still sample this target until then.
        if (batch.pooled) im.filters.releasePooledTarget(batch.pooled);
    }
}

void Painter::pushRenderTarget(RenderTarget& target) {
    Impl& im = *impl_;
    if (stack_.empty()) {
        flush();  // drawn outside a frame: what waits goes into whatever is bound first
    } else {
        // What the current target has gathered draws once it is current again,
        // so that the batches around an offscreen drawing (a filter's) still
        // join; unless some of it shows this target, which is about to change.
        if (target.glTexture() != 0 && im.batcher.shows(target.uniqueId())) flush();
    }
    if (stack_.empty()) {
        // No frame running: remember what is bound so that the pop puts it back.
        Target outer;
        GLint fbo = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
        outer.framebuffer = static_cast<unsigned>(fbo);
        // The saved viewport keeps its offset and exact size for the restore in popRenderTarget,
        // while the clamped copies below serve as divisors.
        glGetIntegerv(GL_VIEWPORT, outer.savedViewport);
        outer.viewportWidth = std::max(1, outer.savedViewport[2]);
        outer.viewportHeight = std::max(1, outer.savedViewport[3]);
        outer.width = outer.viewportWidth;
        outer.height = outer.viewportHeight;
        outer.outsideFrame = true;
        stack_.setPerspective(Perspective::current());
        stack_.beginOutsideFrame(std::move(outer));
    }

    Target t;
    t.framebuffer = target.framebuffer();
    // Framebuffer 0 is the window's own, so a target without a framebuffer must not be drawn into:
    // its contents would land on the screen. Its drawings are gathered as usual and dropped at the
    // flush.
    t.discard = t.framebuffer == 0;
    // Native size is in pixels, width and height in points: a target of 64 x 32 points at 2 pixels
    // per point has a viewport of 128 x 64.
    t.viewportWidth = std::max(1, target.nativeWidth());
    t.viewportHeight = std::max(1, target.nativeHeight());
    t.width = target.width() > 0 ? target.width() : t.viewportWidth;
    t.height = target.height() > 0 ? target.height() : t.viewportHeight;
    // Unflipped: the texture's first row is then the top of what was drawn.
    t.flipY = false;
    // What beginLevel returns is kept with the target and handed back to endLevel on the pop, so
    // the two must stay paired.
    stack_.enter(std::move(t), im.batcher.beginLevel());
    // A discarded target leaves the previous binding in place, which is why flush and clear test
    // for discard before they draw.
    if (!stack_.current().discard) bindTarget(stack_.current());
}

void Painter::popRenderTarget() {
    // The base target of a frame is not popped here, so a surplus pop does nothing.
    if (stack_.depth() < 2) return;
    // The target's own batches are drawn while it is still current and bound; after leave they
    // would go into the enclosing one.
    flush();
    impl_->batcher.endLevel(stack_.leave());
    if (stack_.empty()) {
        // The binding that was current when the first target was pushed outside a frame.
        const Target& outer = stack_.left();
        glBindFramebuffer(GL_FRAMEBUFFER, outer.framebuffer);
        glViewport(outer.savedViewport[0], outer.savedViewport[1], outer.savedViewport[2],
                   outer.savedViewport[3]);
    } else {
        // Batches that were waiting when the inner target was pushed can now go on gathering and
        // will draw into this one.
        bindTarget(stack_.current());
    }
}

void Painter::clear(std::uint32_t rgb, double alpha) {
    // Earlier drawings must land before the clear; flushed later, they would appear on top of it.
    flush();
    if (!stack_.empty() && stack_.current().discard) return;
    const auto a = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
    // The clear colour is premultiplied like everything in the framebuffer.
    glDisable(GL_SCISSOR_TEST);
    // For example, 0xFF8000 at alpha 0.5 clears to red 0.5, green about 0.25, blue 0 and alpha
    // 0.5.
    glClearColor(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f * a,
                 static_cast<float>((rgb >> 8) & 0xFF) / 255.0f * a,
                 static_cast<float>(rgb & 0xFF) / 255.0f * a, a);
    // glClear obeys the scissor test, so with the test still on only the scissor box would be
    // cleared, not the whole target.
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace platform

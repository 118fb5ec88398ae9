#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/Geometry.h"
#include "platform/display/Matrix3D.h"
#include "platform/display/Perspective.h"
#include "platform/render/FillCounter.h"
#include "platform/render/TargetStack.h"

namespace platform {

class DisplayObject;
class Sprite;
struct FlattenCache;
class Stage;
class Texture;
class RenderTarget;
class ShaderProgram;
class FilterPainter;

// One vertex as display objects hand it to the painter: position in the
// object's local space, texture coordinates in [0, 1] of the given texture,
// and a straight (non-premultiplied) colour with alpha.
struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    float r = 1, g = 1, b = 1, a = 1;
};

// The batched GLES2 renderer, a front over its units: the state, clip and
// target stacks (TargetStack), the batches and the decisions that make them
// few and cheap (Batcher, with the ink triangles of batchPicture), their GL
// issue (BatchDrawer), the filters' drawing (FilterPainter, called through
// FragmentFilter::draw) and the flattened sprites' pictures (Flattener).
// Vertices are transformed on the CPU by the current state and collected into
// batches of one texture, blend mode and shader; batches are drawn when the
// clip changes, at a flush and at the end of the frame; an offscreen drawing
// (a filter's) keeps the batches around it waiting.
//
// A frame, into the framebuffer bound:
//
//   painter.renderFrame(stage, viewportWidth, viewportHeight);
//
// which is
//
//   painter.beginFrame(viewportWidth, viewportHeight, stage.stageWidth(), stage.stageHeight(),
//                      stage.color());
//   painter.drawObject(stage);
//   painter.endFrame();  // drawCalls() and fill() are then the frame's
//
// Offscreen, inside a frame or outside one:
//
//   RenderTargetPtr target = RenderTarget::create(64, 32, 2.0);  // points, pixels per point
//   painter.pushRenderTarget(*target);
//   painter.clear();  // transparent
//   painter.drawObject(object);
//   painter.popRenderTarget();
class Painter {
public:
    using State = TargetStack::State;

    Painter();
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Starts a frame drawn into the current framebuffer: the stage of
    // stageWidth x stageHeight points fills a viewport of the given pixels.
    void beginFrame(int viewportWidth, int viewportHeight, double stageWidth, double stageHeight,
                    std::uint32_t clearColor);
    void endFrame();
    // beginFrame with the stage's size and colour, draws the stage, endFrame.
    void renderFrame(Stage& stage, int viewportWidth, int viewportHeight);

    const State& state() const { return stack_.state(); }
    State& mutableState() { return stack_.mutableState(); }
    void pushState();
    void popState();

    // Draws one object: pushes the state, applies the object's transform, alpha,
    // blend mode and filter, calls its render, pops the state.
    void drawObject(DisplayObject& object);
    // The same with `transform` in place of the object's own 2D transform (for
    // a 3D sprite, `transform` places its parent space instead).
    void drawObject(DisplayObject& object, const Matrix& transform);

    // The perspective 3D sprites are seen through: the stage's of the running
    // frame (beginFrame sets it), else that of the last frame drawn.
    const Perspective& perspective() const { return stack_.perspective(); }
    // Where a point of the current local space lands in the current target.
    Point toTarget(double x, double y) const;
    // How many of the current target's pixels one unit of the current local
    // space spans along its shorter axis (0 inside a 3D sprite, where it varies).
    double pixelsPerUnit() const;

    // Draws a flattened sprite from its cached picture, drawing the picture
    // first when there is none or its content changed since, or when the
    // sprite now shows clearly larger than the picture was drawn. False when a
    // picture would not draw the same or would cost more than the children:
    // the sprite then draws child by child. See the .cpp for the cases.
    bool drawFlattened(Sprite& sprite, FlattenCache& cache);
    // The same without drawing it: the picture is made (or found current) for
    // the sprite as it would show now; false where it would draw child by child.
    bool readyFlattened(Sprite& sprite, FlattenCache& cache);
    // Makes now the pictures of the flattened sprites inside `root`, visible or
    // not and at any alpha (a weather's veil before it first shows), as frames
    // of a window of viewport pixels showing `width` x `height` points, the
    // stage placed by `stageToTarget`, would make them; draws nothing. Scenes
    // call it while they are built, so that play makes no render target.
    // Returns how many render targets it made.
    int prepareFlattened(DisplayObject& root, const Matrix& stageToTarget, int viewportWidth,
                         int viewportHeight, double width, double height);

    // Clip rectangle in the current local space (its stage-space bounds are
    // used, intersected with the enclosing clip). Nested clips intersect.
    void pushClipRect(const Rectangle& localRect);
    void popClipRect();
    // The current clip in stage space, or null when nothing clips.
    const Rectangle* clipRect() const { return stack_.clip(); }

    void batchQuad(const std::array<Vertex, 4>& vertices, const Texture* texture, bool smoothing);
    // A picture's quad (a parallelogram, corners 0 1 / 2 3 as batchQuad takes
    // them), drawn as the triangles that cover the texture's ink wherever that
    // leaves every pixel as the whole quad would (Texture::inkMesh), else whole.
    void batchPicture(const std::array<Vertex, 4>& quad, const Texture* texture, bool smoothing);
    void batchTriangles(const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                        std::size_t indexCount, const Texture* texture, bool smoothing);
    // The same with a program of the caller's (a filter's): it must read the
    // standard vertex layout (ShaderProgram). Its own uniforms are the caller's
    // to set, after a flush() and with the program in use.
    void batchQuad(const std::array<Vertex, 4>& vertices, const Texture* texture, bool smoothing,
                   const ShaderProgram* program);
    void batchTriangles(const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                        std::size_t indexCount, const Texture* texture, bool smoothing,
                        const ShaderProgram* program);
    void flush();

    // Offscreen drawing: until popRenderTarget, batches go into the target, whose
    // points (width() x height()) fill its pixels. The state stack starts afresh
    // (identity, alpha 1, normal) and no clip applies; both come back on pop.
    void pushRenderTarget(RenderTarget& target);
    void popRenderTarget();
    bool isDrawingToRenderTarget() const { return stack_.depth() > 1; }
    // Clears the whole current target (or the frame) to a straight colour.
    void clear(std::uint32_t rgb = 0, double alpha = 0);

    // Compiles every program the painter may draw with (its own and the
    // filters'), so that none is compiled mid-play; needs a current GL context.
    // False when the driver refuses the painter's own programs.
    bool prepare();

    // Test hook: with reordering off every drawing joins only the batch just
    // before it, so that batches draw in the order given; tests compare the
    // reordered frames with that.
    void setReordering(bool on);

    // Draw calls issued since the frame began (the count of the last frame after endFrame).
    int drawCalls() const { return drawCalls_; }
    // The pixels drawn since the frame began, in every target, against the window's.
    const FillCounter& fill() const { return fill_; }

    struct Impl;

private:
    friend class FilterPainter;
    friend class Flattener;

    using Target = TargetStack::Target;

    void drawObject(DisplayObject& object, const Matrix* transform);
    void drawFiltered(DisplayObject& object);
    Matrix targetToStage() const;
    // Makes the painter's own programs and buffers; false when the driver refuses them.
    bool ensureGL();
    // batchTriangles for a drawing that comes out opaque inside `opaque` (the
    // current target's points; null: nowhere known), so that what it hides
    // need not be drawn.
    void batchTriangles(const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                        std::size_t indexCount, const Texture* texture, bool smoothing,
                        const ShaderProgram* program, const Rectangle* opaque);
    // The same with, when `uniforms` is given, a filter's drawing: its
    // uniforms are set when its batch draws, and it shares a batch only with
    // drawings of the same key and the same `uniformValues` (none: nothing
    // joins it); `pooled` (if any) is given back once drawn, and nothing joins
    // it either. False when nothing was gathered.
    bool batchTriangles(const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                        std::size_t indexCount, const Texture* texture, bool smoothing,
                        const ShaderProgram* program, const Rectangle* opaque, std::function<void()> uniforms,
                        std::vector<float> uniformValues, RenderTarget* pooled);
    void bindTarget(const Target& target);
    TargetStack stack_;
    int drawCalls_ = 0;
    bool windowOpaque_ = true;  // nothing drawn into the window this frame can have lowered its alpha
    FillCounter fill_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/Geometry.h"

namespace platform {

class DisplayObject;
class Texture;

// One vertex as display objects hand it to the painter: position in the
// object's local space, texture coordinates in [0, 1] of the given texture,
// and a straight (non-premultiplied) colour with alpha.
struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    float r = 1, g = 1, b = 1, a = 1;
};

// The batched GLES2 renderer. Vertices are transformed on the CPU by the
// current state and collected into one batch, which is flushed only when the
// texture, blend mode, shader or clip changes (or at the end of the frame).
class Painter {
public:
    struct State {
        Matrix modelview;  // local space -> stage space
        double alpha = 1;
        BlendMode blendMode = BlendMode::Normal;
    };

    Painter();
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Starts a frame drawn into the current framebuffer: the stage of
    // stageWidth x stageHeight points fills a viewport of the given pixels.
    void beginFrame(int viewportWidth, int viewportHeight, double stageWidth, double stageHeight,
                    std::uint32_t clearColor);
    void endFrame();

    const State& state() const { return states_.back(); }
    void pushState();
    void popState();

    // Draws one object: pushes the state, applies the object's transform, alpha,
    // blend mode and filter, calls its render, pops the state.
    void drawObject(DisplayObject& object);

    // Clip rectangle in the current local space (its stage-space bounds are
    // used, intersected with the enclosing clip). Nested clips intersect.
    void pushClipRect(const Rectangle& localRect);
    void popClipRect();

    void batchQuad(const std::array<Vertex, 4>& vertices, const Texture* texture, bool smoothing);
    void batchTriangles(const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                        std::size_t indexCount, const Texture* texture, bool smoothing);
    void flush();

    // Draw calls issued since the frame began (the count of the last frame after endFrame).
    int drawCalls() const { return drawCalls_; }

    struct Impl;

private:
    std::vector<State> states_;
    int drawCalls_ = 0;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform

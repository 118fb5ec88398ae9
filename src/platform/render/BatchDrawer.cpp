/*
 * Draws finished batches with OpenGL ES 2. The shaders and buffers are made once, on the first
 * call to ready(), which must have returned true before draw() uses them. A draw then picks the
 * program, sets the blending, texture and clipping state it relies on, uploads the batch's
 * vertices and indices and issues one call. Setting that state every time keeps leftovers of
 * earlier GL work from showing.
 */
#include "platform/render/BatchDrawer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "platform/render/ShaderProgram.h"

namespace platform {

namespace {

// The factors suit premultiplied colours: Normal adds the source as it is and keeps 1 - alpha of
// the target, so a source alpha of 0.25 keeps 0.75 of what was there. Auto blends as Normal.
void applyBlendMode(BlendMode mode) {
    switch (mode) {
        case BlendMode::Add:
            glBlendFunc(GL_ONE, GL_ONE);
            break;
        case BlendMode::Multiply:
            glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Screen:
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
            break;
        case BlendMode::Erase:
            glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::None:
            glBlendFunc(GL_ONE, GL_ZERO);
            break;
        case BlendMode::Auto:
        case BlendMode::Normal:
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
}

}  // namespace

// Needs a current GL context. Both outcomes are remembered, so a failed compile is logged once and
// not tried again at each frame.
bool BatchDrawer::ready() {
    if (glReady_) return true;
    if (glFailed_) return false;
    colorProgram_ = std::make_unique<ShaderProgram>(ShaderProgram::standardVertexShader(),
                                                    ShaderProgram::colorFragmentShader());
    textureProgram_ = std::make_unique<ShaderProgram>(ShaderProgram::standardVertexShader(),
                                                      ShaderProgram::textureFragmentShader());
    for (auto* p : {colorProgram_.get(), textureProgram_.get()}) {
        if (!p->isValid()) {
            std::fprintf(stderr, "renderer disabled: %s\n", p->error().c_str());
            glFailed_ = true;
            return false;
        }
    }
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glReady_ = true;
    return true;
}

BatchDrawer::BatchDrawer() = default;

BatchDrawer::~BatchDrawer() {
    // Without buffers no GL call is made, so a drawer that never became ready can be destroyed
    // with no context.
    if (vertexBuffer_ != 0) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_ != 0) glDeleteBuffers(1, &indexBuffer_);
}

void BatchDrawer::draw(const Batch& batch, const TargetStack::Target& target, const Rectangle* clip) {
    // A batch's own program wins; otherwise a texture of 0 means plain coloured vertices.
    const ShaderProgram& program = batch.key.program != nullptr
                                       ? *batch.key.program
                                       : (batch.key.texture != 0 ? *textureProgram_ : *colorProgram_);
    glUseProgram(program.id());
    // Must follow glUseProgram, since uniforms are set on the program in use.
    if (batch.uniforms) batch.uniforms();
    // The stage's points onto clip space; a window's first row is its bottom.
    const float sx = static_cast<float>(2.0 / target.width);
    const float sy = static_cast<float>((target.flipY ? -2.0 : 2.0) / target.height);
    // Column by column, with the translation last. For a target 800 wide, sx is 0.0025, so x 0
    // maps to -1 and 800 to 1. With flipY, y 0 maps to 1, the top; without it, to -1.
    const float mvp[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, -1, target.flipY ? 1.0f : -1.0f, 0, 1};
    if (program.mvpLocation() >= 0) glUniformMatrix4fv(program.mvpLocation(), 1, GL_FALSE, mvp);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    applyBlendMode(batch.key.blendMode);

    if (batch.key.texture != 0) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, batch.key.glName);
        // Filtering only where it changes a pixel: no mipmap level where no texel
        // shows smaller than a pixel (GL would take the first level there anyway),
        // no filter at all where every pixel is its texel. The software renderer
        // pays for every texel it reads.
        const bool smooth = batch.key.smoothing && !batch.aligned;
        GLint minFilter =
            smooth ? (batch.key.mipmaps && batch.minified ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : GL_NEAREST;
        // Filters belong to the texture object, not to the draw, so they are set again for each
        // batch: another batch may have used the same texture with other settings.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
        if (program.textureLocation() >= 0) glUniform1i(program.textureLocation(), 0);
    }

    if (clip != nullptr) {
        const Rectangle& c = *clip;
        // Clip rectangles come in the target's units, the scissor works in pixels: 800 units on a
        // 1600 pixel viewport scale by 2.
        const double kx = target.viewportWidth / target.width, ky = target.viewportHeight / target.height;
        auto px = [](double v, int limit) { return std::clamp(static_cast<int>(std::lround(v)), 0, limit); };
        // Edges are rounded, not widths, so two clips sharing an edge meet on the same pixel.
        // Clamping keeps them inside the viewport.
        int left = px(c.left() * kx, target.viewportWidth), right = px(c.right() * kx, target.viewportWidth);
        int top = px(c.top() * ky, target.viewportHeight),
            bottom = px(c.bottom() * ky, target.viewportHeight);
        // A clip that is empty or wholly outside gives a zero size, which draws nothing; GL
        // rejects negative sizes.
        int w = std::max(0, right - left), h = std::max(0, bottom - top);
        glEnable(GL_SCISSOR_TEST);
        // GL counts scissor rows from the bottom, so with flipY a clip ending at row 200 of 600
        // starts at 400.
        glScissor(left, target.flipY ? target.viewportHeight - bottom : top, w, h);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }

    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(GpuVertex)),
                 batch.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    // Indices are 16 bits wide, so one batch can address at most 65536 vertices.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(batch.indices.size() * sizeof(std::uint16_t)), batch.indices.data(),
                 GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glEnableVertexAttribArray(ShaderProgram::Position);
    // With a vertex buffer bound, the last argument is a byte offset into it, not a memory
    // address; the binding above must therefore come first.
    glVertexAttribPointer(ShaderProgram::Position, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, x)));
    glEnableVertexAttribArray(ShaderProgram::TexCoords);
    glVertexAttribPointer(ShaderProgram::TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, u)));
    glEnableVertexAttribArray(ShaderProgram::Color);
    glVertexAttribPointer(ShaderProgram::Color, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, r)));

    // The null pointer means offset 0 in the bound index buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indices.size()), GL_UNSIGNED_SHORT, nullptr);
}

}  // namespace platform

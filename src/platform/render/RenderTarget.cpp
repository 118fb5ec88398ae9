/*
 * Sizes an offscreen target in whole pixels at creation but puts off its GL work until
 * framebuffer() is first called, directly or through readPixels(). That call builds a texture with
 * a framebuffer around it and records either both names or a refusal, so it happens at most once
 * per target. The framebuffer and texture bindings found on entry are put back afterwards.
 */
#include "platform/render/RenderTarget.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>

namespace platform {

namespace {
long g_creations = 0;
}  // namespace

long RenderTarget::creationCount() {
    return g_creations;
}

std::shared_ptr<RenderTarget> RenderTarget::create(double width, double height, double scale) {
    std::shared_ptr<RenderTarget> target(new RenderTarget());
    target->initTarget(width, height, scale);
    return target;
}

void RenderTarget::initTarget(double width, double height, double scale) {
    // Written as a negation so that NaN falls back to 1.0 along with zero and negative scales.
    if (!(scale > 0)) scale = 1.0;
    // The 1e-9 keeps rounding noise from adding a pixel: 100 points at scale 1.1 multiply to just
    // over 110, which would otherwise round up to 111. A zero or negative size ends as one pixel.
    int pw = std::max(1, static_cast<int>(std::ceil(std::max(0.0, width) * scale - 1e-9)));
    int ph = std::max(1, static_cast<int>(std::ceil(std::max(0.0, height) * scale - 1e-9)));
    initRoot({}, pw, ph, scale, false);
    renderTarget_ = true;
}

RenderTarget::~RenderTarget() {
    if (fbo_ != 0) {
        GLuint fbo = fbo_;
        glDeleteFramebuffers(1, &fbo);
    }
}

unsigned RenderTarget::framebuffer() {
    if (isDisposed()) return 0;
    // A refusal is remembered too, so a target the driver rejects costs one attempt and one log
    // line, not one per call.
    if (fbo_ != 0 || failed_) return fbo_;
    GLint previousFbo = 0, previousTexture = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);

    // Counted before the outcome is known, so refused targets are included.
    ++g_creations;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixelWidth_, pixelHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        // Start transparent: a fresh texture's contents are undefined.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        fbo_ = fbo;
        glName_ = texture;
    } else {
        std::fprintf(stderr, "render target of %dx%d pixels is not supported (status 0x%x)\n", pixelWidth_,
                     pixelHeight_, static_cast<unsigned>(status));
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &texture);
        failed_ = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    return fbo_;
}

std::vector<std::uint8_t> RenderTarget::readPixels() {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(pixelWidth_) * pixelHeight_ * 4, 0);
    // A disposed or refused target yields a buffer of the full size, all zeros.
    if (framebuffer() == 0) return out;
    GLint previousFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Targets are drawn unflipped, so GL's first row is already the top row.
    glReadPixels(0, 0, pixelWidth_, pixelHeight_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
    return out;
}

Rectangle snapToPixels(const Rectangle& r, double scale) {
    // Edges move outwards to the pixel grid, with a tolerance so that an edge already on it stays
    // put. At scale 2, left 10.3 is 20.6 pixels, floors to 20 and gives 10; right 20.3 is 40.6,
    // rises to 41 and gives 20.5.
    const double left = std::floor(r.left() * scale + 1e-6) / scale,
                 top = std::floor(r.top() * scale + 1e-6) / scale;
    const double right = std::ceil(r.right() * scale - 1e-6) / scale,
                 bottom = std::ceil(r.bottom() * scale - 1e-6) / scale;
    return {left, top, right - left, bottom - top};
}

}  // namespace platform

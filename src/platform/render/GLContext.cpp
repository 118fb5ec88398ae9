#include "platform/render/GLContext.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cctype>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

namespace platform {

namespace {
// Under the sanitizers, keep the software GL driver mapped for the whole run:
// Mesa unloads it when the context goes, and the leak report could then not
// name (and so not suppress) the driver's own allocations.
void pinSoftwareDriver() {
#if defined(__SANITIZE_ADDRESS__)
    static bool pinned = false;
    if (pinned) return;
    pinned = true;
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                             "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"}) {
        if (dlopen(path, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE) != nullptr) break;
    }
#endif
}
}  // namespace

bool GLContext::isSoftwareRenderer(const std::string& renderer) {
    std::string lower(renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast"}) {
        if (lower.find(name) != std::string::npos) return true;
    }
    return false;
}

std::unique_ptr<GLContext> GLContext::create(const Options& options, std::string* error) {
    pinSoftwareDriver();
    if ((SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<GLContext> ctx(new GLContext());
    Uint32 flags = SDL_WINDOW_OPENGL | (options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // Anti-aliasing is a request: try the asked samples, then fewer, then none.
    for (int samples = options.antiAliasing;; samples = samples > 1 ? samples / 2 : 0) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        // Nothing draws with depth or stencil (clipping is by scissor): without them the window
        // has no full-size depth and stencil buffer beside its colour (12 MB on the largest tablet).
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        ctx->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
        if (ctx->window_ != nullptr) {
            ctx->context_ = SDL_GL_CreateContext(ctx->window_);
            if (ctx->context_ != nullptr) {
                SDL_GL_MakeCurrent(ctx->window_, ctx->context_);
                const GLubyte* name = glGetString(GL_RENDERER);
                ctx->renderer_ = name ? reinterpret_cast<const char*>(name) : "";
                ctx->samples_ = samples;
                // The renderer is known only once a context exists: on a software one, make it
                // again without samples.
                if (samples == 0 || options.multisampleInSoftware || !isSoftwareRenderer(ctx->renderer_))
                    break;
                SDL_GL_DeleteContext(static_cast<SDL_GLContext>(ctx->context_));
                ctx->context_ = nullptr;
                SDL_DestroyWindow(ctx->window_);
                ctx->window_ = nullptr;
                samples = 1;  // the loop's step takes it to none
                continue;
            }
            SDL_DestroyWindow(ctx->window_);
            ctx->window_ = nullptr;
        }
        if (samples == 0) {
            if (error) *error = std::string("cannot create a GLES 2.0 window: ") + SDL_GetError();
            return nullptr;
        }
    }
    SDL_GL_MakeCurrent(ctx->window_, ctx->context_);
    SDL_GL_GetDrawableSize(ctx->window_, &ctx->width_, &ctx->height_);
    if (ctx->width_ <= 0 || ctx->height_ <= 0) {
        ctx->width_ = options.width;
        ctx->height_ = options.height;
    }
    return ctx;
}

GLContext::~GLContext() {
    if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

void GLContext::makeCurrent() {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void GLContext::swap() {
    SDL_GL_SwapWindow(window_);
}

void GLContext::finish() {
    glFinish();
}

std::vector<std::uint8_t> GLContext::readPixels(int x, int y, int w, int h) const {
    std::vector<std::uint8_t> flipped(static_cast<std::size_t>(w) * h * 4);
    if (w <= 0 || h <= 0) return flipped;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL rows start at the bottom.
    glReadPixels(x, height_ - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    std::vector<std::uint8_t> out(flipped.size());
    std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int r = 0; r < h; ++r) {
        std::copy_n(flipped.data() + (h - 1 - r) * row, row, out.data() + r * row);
    }
    return out;
}

}  // namespace platform

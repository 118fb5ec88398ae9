#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/AppIdentity.h"

struct SDL_Window;

namespace platform {

// An SDL window with a GLES 2.0 context. Under SDL_VIDEODRIVER=offscreen it is
// an EGL surface on llvmpipe, which is how tests and headless runs draw.
class GLContext {
public:
    struct Options {
        std::string title = kAppIdentity.windowTitle;
        int width = 1024;  // drawable size in pixels
        int height = 768;
        int antiAliasing = 0;  // requested samples; the most the driver offers, down to none
        bool visible = true;
        bool resizable = false;
        // A software renderer pays for every sample on the CPU (about 40% of a frame on llvmpipe),
        // and the atlases are antialiased already: there the context is made without samples,
        // unless this asks for them anyway (benchmarks comparing the two).
        bool multisampleInSoftware = false;
    };

    // Returns null (and sets error) when no window or context can be made.
    static std::unique_ptr<GLContext> create(const Options& options, std::string* error = nullptr);
    ~GLContext();

    SDL_Window* window() const { return window_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
    // GL_RENDERER of the context, and whether it names a renderer that runs on the CPU.
    const std::string& renderer() const { return renderer_; }
    bool softwareRenderer() const { return isSoftwareRenderer(renderer_); }
    static bool isSoftwareRenderer(const std::string& renderer);
    void makeCurrent();
    void swap();
    // Waits until the GPU has drawn everything sent so far.
    void finish();
    // The current framebuffer's pixels as RGBA rows, top row first.
    std::vector<std::uint8_t> readPixels(int x, int y, int w, int h) const;
    std::vector<std::uint8_t> readPixels() const { return readPixels(0, 0, width_, height_); }

private:
    GLContext() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int samples_ = 0;
    std::string renderer_;
};

}  // namespace platform

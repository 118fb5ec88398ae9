#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform {

// An SDL window with a GLES 2.0 context. Under SDL_VIDEODRIVER=offscreen it is
// an EGL surface on llvmpipe, which is how tests and headless runs draw.
class GLContext {
public:
    struct Options {
        std::string title = "Brisolen";
        int width = 1024;  // drawable size in pixels
        int height = 768;
        int antiAliasing = 0;  // requested samples; the most the driver offers, down to none
        bool visible = true;
        bool resizable = false;
    };

    // Returns null (and sets error) when no window or context can be made.
    static std::unique_ptr<GLContext> create(const Options& options, std::string* error = nullptr);
    ~GLContext();

    SDL_Window* window() const { return window_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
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
};

}  // namespace platform

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/textures/Texture.h"

namespace platform {

// An offscreen framebuffer with a colour texture. It is a Texture, so an Image
// can show what was drawn into it; its texture coordinates follow the same
// convention as every other texture (v = 0 is the top row), because the painter
// draws into targets without flipping y. Draw into it with
// Painter::pushRenderTarget / popRenderTarget.
class RenderTarget : public Texture {
public:
    // width and height in points; scale is pixels per point. The pixel size is
    // rounded up to whole pixels (at least one).
    static std::shared_ptr<RenderTarget> create(double width, double height, double scale = 1.0);
    ~RenderTarget() override;

    // The framebuffer object, made with its texture on first use (needs a
    // current GL context). 0 when disposed or when the driver refuses it.
    unsigned framebuffer();
    // The target's pixels as premultiplied RGBA rows, top row first.
    std::vector<std::uint8_t> readPixels();

    // Framebuffers made so far (each target once, on first use), as the benchmarks
    // and the game's level report read them.
    static long creationCount();

protected:
    RenderTarget() = default;
    // Sizes a new target as create() does (for subclasses).
    void initTarget(double width, double height, double scale);

private:
    unsigned fbo_ = 0;
    bool failed_ = false;
};

using RenderTargetPtr = std::shared_ptr<RenderTarget>;

// The bounds widened to whole pixels of a target with `scale` pixels per point.
Rectangle snapToPixels(const Rectangle& r, double scale);

}  // namespace platform

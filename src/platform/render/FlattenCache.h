#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/render/Painter.h"
#include "platform/render/RenderTarget.h"

namespace platform {

// What a flattened sprite keeps between frames: the picture its children were
// drawn into, and the quad (in the sprite's own space) that shows it. The
// painter fills it in (Painter::drawFlattened); the sprite releases it.
struct FlattenCache {
    RenderTargetPtr target;
    std::array<Vertex, 4> quad{};
    // The change stamp the picture holds (DisplayObject::contentChangedAt).
    std::uint64_t builtAt = 0;
    // Target pixels per picture pixel when it was drawn (above 1 when the
    // picture had to be smaller than it showed).
    double builtMagnification = 1;
    // Whether the content can be cached at all, as of the stamp analysedAt.
    std::uint64_t analysedAt = 0;
    bool analysed = false;
    bool cacheable = false;
    // Picture pixels per point of the sprite's space that the content can use
    // at most (0: as many as the screen shows).
    double texelLimit = 0;
    int rebuilds = 0;  // pictures drawn so far, for tests and benchmarks

    void release() {
        if (target) target->dispose();
        target.reset();
        analysed = false;
    }
    ~FlattenCache() { release(); }
};

}  // namespace platform

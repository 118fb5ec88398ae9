#pragma once

#include <memory>

#include "platform/render/Batcher.h"
#include "platform/render/TargetStack.h"

namespace platform {

class ShaderProgram;

// The GL side of the batches: the painter's own programs (flat colour,
// texture) and buffers, and the issue of one batch as one draw call, with the
// filtering each picture needs and no more.
class BatchDrawer {
public:
    BatchDrawer();
    ~BatchDrawer();
    BatchDrawer(const BatchDrawer&) = delete;
    BatchDrawer& operator=(const BatchDrawer&) = delete;

    // Makes the programs and buffers the first time (needs a current GL
    // context); false, then and ever after, when the driver refuses them.
    bool ready();
    // Issues one batch into the bound target, under the clip (target points) when there is one.
    void draw(const Batch& batch, const TargetStack::Target& target, const Rectangle* clip);

private:
    bool glReady_ = false;
    bool glFailed_ = false;
    std::unique_ptr<ShaderProgram> colorProgram_;
    std::unique_ptr<ShaderProgram> textureProgram_;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
};

}  // namespace platform

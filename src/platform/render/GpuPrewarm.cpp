#include "platform/render/GpuPrewarm.h"

#include <SDL.h>

#include "platform/app/Runtime.h"
#include "platform/display/DisplayObject.h"

namespace platform {

namespace {
// Scenes are also built where nothing draws (tests of their logic): nothing to send to there.
bool canUpload() {
    return SDL_GL_GetCurrentContext() != nullptr;
}
}  // namespace

int uploadTexture(const Texture* texture) {
    return canUpload() && texture != nullptr && !texture->isDisposed() && texture->upload() ? 1 : 0;
}

int prepareFlattened(DisplayObject& root) {
    Runtime* runtime = Runtime::current();
    return runtime != nullptr && canUpload() ? runtime->prepareFlattened(root) : 0;
}

int uploadTextures(DisplayObject& root) {
    if (root.isDisposed() || !canUpload()) return 0;
    // The pictures the next drawing will show: texts and faces as laid out.
    DisplayObject::settleLayouts();
    return root.sendTextures();
}

}  // namespace platform

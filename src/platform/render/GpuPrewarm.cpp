#include "platform/render/GpuPrewarm.h"

#include <SDL.h>

#include "platform/app/Runtime.h"
#include "platform/display/Button.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Mesh.h"
#include "platform/display/Quad.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/text/TextField.h"
#include "platform/ui/TextButton.h"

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
    int sent = 0;
    if (auto* image = dynamic_cast<Image*>(&root)) sent += uploadTexture(image->texture().get());
    if (auto* mesh = dynamic_cast<Mesh*>(&root)) sent += uploadTexture(mesh->texture().get());
    if (auto* particles = dynamic_cast<ParticleSystem*>(&root))
        sent += uploadTexture(particles->texture().get());
    if (auto* button = dynamic_cast<Button*>(&root)) {
        for (const TexturePtr* face : {&button->upState(), &button->downState(), &button->overState()})
            sent += uploadTexture(face->get());
    }
    if (auto* field = dynamic_cast<TextField*>(&root)) sent += uploadTexture(field->textTexture().get());
    if (auto* button = dynamic_cast<TextButton*>(&root)) {
        for (const TexturePtr& face : button->faces()) sent += uploadTexture(face.get());
        if (TextField* label = button->labelField()) sent += uploadTextures(*label);
    }
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(&root)) {
        // A copy: nothing here changes the tree, but a text's redraw must not be able to
        // invalidate the walk.
        const std::vector<DisplayObjectPtr> children = container->children();
        for (const DisplayObjectPtr& child : children)
            if (child) sent += uploadTextures(*child);
    }
    return sent;
}

}  // namespace platform

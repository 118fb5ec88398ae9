#pragma once

#include <memory>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/textures/Texture.h"

// The store's drawn shapes come back as sprites whose baked textures belong to
// whoever asked for them; these helpers find those textures.
namespace StoreTextures {

// Every texture shown by an image inside the object, the object itself included.
inline void collect(const platform::DisplayObject& object, std::vector<platform::TexturePtr>& out) {
    if (auto* image = dynamic_cast<const platform::Image*>(&object)) {
        if (image->texture()) out.push_back(image->texture());
        return;
    }
    if (auto* container = dynamic_cast<const platform::DisplayObjectContainer*>(&object))
        for (const auto& child : container->children()) collect(*child, out);
}

}  // namespace StoreTextures

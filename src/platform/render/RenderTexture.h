#pragma once

#include <cstdint>
#include <memory>

#include "platform/display/BlendMode.h"
#include "platform/display/Geometry.h"
#include "platform/render/RenderTarget.h"

namespace platform {

class DisplayObject;

// A texture display objects are drawn into, kept until cleared; show it with
// an Image like any texture. Drawing needs the GL context current (the frame
// thread) and happens at once, outside the frame.
//
//   auto canvas = RenderTexture::create(100, 100);
//   canvas->draw(*filledQuad);
//   canvas->draw(*hole, nullptr, 1.0, BlendMode::Erase);   // cuts the hole's shape out
//   stage->addChild(make<Image>(canvas));
class RenderTexture : public RenderTarget {
public:
    // width and height in points; scale in pixels per point, 0 for the
    // environment's content scale factor.
    static std::shared_ptr<RenderTexture> create(double width, double height, double scale = 0);

    // A new texture of the object's width by height (its bounds in its parent's
    // space) into which the object is drawn with its own position, rotation and scale.
    static std::shared_ptr<RenderTexture> fromDisplayObject(DisplayObject& object, double scale = 0);

    // Draws the object and its children over what the texture holds. `matrix`
    // replaces the object's own transform (null: its own); `alpha` multiplies
    // the object's; a `blendMode` other than Auto replaces the object's.
    void draw(DisplayObject& object, const Matrix* matrix = nullptr, double alpha = 1.0,
              BlendMode blendMode = BlendMode::Auto);
    // Fills the whole texture with one straight colour (transparent by default).
    void clear(std::uint32_t rgb = 0, double alpha = 0);

protected:
    RenderTexture() = default;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace platform

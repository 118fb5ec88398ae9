/*
 * Bakes a radial-gradient disc into a sprite once, in the constructor, and keeps hold of the baked
 * image's texture so that disposeTextures can free it after the sprite.
 */
#include "game/view/animatedElements/garden/Receptacle.h"

#include "framework/utils/DisplayObjectUtils.h"
#include "framework/utils/ImageUtils.h"
#include "platform/display/Quad.h"
#include "platform/draw/VectorGraphics.h"

Receptacle::Receptacle(std::shared_ptr<ReceptacleVO> receptacleVO) : _receptacleVO(std::move(receptacleVO)) {
    const double s = ImageUtils::scaleFactor();
    const double r = _receptacleVO ? _receptacleVO->radius : 0;
    const auto color = _receptacleVO ? static_cast<std::uint32_t>(_receptacleVO->color) : 0u;
    platform::VectorShape disc;
    // Drawn in scaled pixels: radius 40 at scale 2 gives a 160 by 160 gradient box around a circle
    // of radius 80 centred at (80, 80).
    disc.beginGradientFill(platform::GradientType::Radial, {color, 0x000000}, {1, 1}, {55, 255},
                           platform::gradientBox(2 * r * s, 2 * r * s), platform::SpreadMethod::Pad);
    disc.drawCircle(r * s, r * s, r * s);
    disc.endFill();
    auto baked = DisplayObjectUtils::getSpriteFromVectorShape(disc, true);
    if (baked && baked->numChildren() > 0)
        if (auto* image = dynamic_cast<platform::Image*>(baked->getChildAt(0))) _texture = image->texture();
    addChild(baked);
}

void Receptacle::disposeTextures() {
    if (auto* p = parent()) p->removeChild(this);
    dispose();
    // Freed only after the sprite whose image draws from it; null when the bake gave no image as
    // its first child.
    if (_texture) _texture->disposeWithParents();
    _texture.reset();
}

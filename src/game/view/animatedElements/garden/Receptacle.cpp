/*
 * Bakes a radial-gradient disc into a texture once, at construction, and keeps that texture so
 * that disposeTextures can release it along with the sprite.
 */
#include "game/view/animatedElements/garden/Receptacle.h"

#include "framework/utils/DisplayObjectUtils.h"
#include "framework/utils/ImageUtils.h"
#include "platform/display/Quad.h"
#include "platform/draw/VectorGraphics.h"

Receptacle::Receptacle(std::shared_ptr<ReceptacleVO> receptacleVO) : receptacleVO_(std::move(receptacleVO)) {
    const double s = ImageUtils::scaleFactor();
    // Without a model the radius is 0 and the colour black, so the lines below need no null
    // checks.
    const double r = receptacleVO_ ? receptacleVO_->radius : 0;
    const auto color = receptacleVO_ ? static_cast<std::uint32_t>(receptacleVO_->color) : 0u;
    platform::VectorShape disc;
    // Drawn in texture pixels: radius 20 at scale 2 gives an 80-wide box. The pure colour holds
    // until 55/255, about a fifth of the radius.
    disc.beginGradientFill(platform::GradientType::Radial, {color, 0x000000}, {1, 1}, {55, 255},
                           platform::gradientBox(2 * r * s, 2 * r * s), platform::SpreadMethod::Pad);
    disc.drawCircle(r * s, r * s, r * s);
    disc.endFill();
    auto baked = DisplayObjectUtils::getSpriteFromVectorShape(disc, true);
    if (baked && baked->numChildren() > 0)
        if (auto* image = dynamic_cast<platform::Image*>(baked->getChildAt(0))) texture_ = image->texture();
    addChild(baked);
}

void Receptacle::disposeTextures() {
    if (auto* p = parent()) p->removeChild(this);
    dispose();
    if (texture_) texture_->disposeWithParents();
    texture_.reset();
}

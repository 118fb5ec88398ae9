/*
 * Draws an ellipse once into a picture and then only places and turns things. The flower is a
 * sibling of the ring picture, not its child, so updateOrbit() can turn the two by separate angles
 * and the ring's turn does not carry the flower along.
 */
#include "game/view/animatedElements/garden/OrbitRing.h"

#include "framework/utils/DisplayObjectUtils.h"
#include "framework/utils/ImageUtils.h"
#include "platform/display/Quad.h"

OrbitRing::OrbitRing(int width, int height, int lineThickness, int lineThicknessVariationPercentage,
                     double lineThicknessVariationOffsetRads)
    : width_(width),
      height_(height),
      lineThickness_(lineThickness),
      lineThicknessVariationPercentage_(lineThicknessVariationPercentage),
      lineThicknessVariationOffsetRads_(lineThicknessVariationOffsetRads) {
    auto ellipse = DisplayObjectUtils::createVectorEllipse(0, 0, width_, height_, kLineColor, lineThickness_,
                                                           lineThicknessVariationPercentage_,
                                                           lineThicknessVariationOffsetRads_);
    ring_ = DisplayObjectUtils::getSpriteFromVectorShape(*ellipse, false);
    // Turn about its own centre while its box still starts at the ring's origin.
    ImageUtils::centerRegistrationPoint(ring_);
    // Done after the pivot is centred: for a picture 200 wide x grows by 100, which puts its left
    // edge back where it was.
    ring_->setX(ring_->x() + ring_->width() / 2);
    ring_->setY(ring_->y() + ring_->height() / 2);
    addChild(ring_);
    // The baked picture is the sprite's first child; its texture is queued here so that it is
    // released with the ring.
    if (ring_->numChildren() > 0)
        if (auto* image = dynamic_cast<platform::Image*>(ring_->getChildAt(0)))
            _textureDisposalQueue.push_back(image->texture());
}

void OrbitRing::addFlower(FlowerVOPtr flowerVO) {
    flower_ = platform::make<Flower>(std::move(flowerVO));
    addChild(flower_);
}

void OrbitRing::updateOrbit(const OrbitCoordinateVO& coordinate) {
    // The ring turns even before a flower has been added.
    if (flower_) {
        flower_->setX(coordinate.flowerXPos);
        flower_->setY(coordinate.flowerYPos);
        flower_->setRotation(coordinate.flowerRotationRads);
    }
    ring_->setRotation(coordinate.ringRotationRads);
}

/*
 * Draws an elliptical ring once as a picture, then places a flower and turns the ring from each
 * coordinate it is given. Ring and flower are siblings in this sprite, so turning one does not
 * move the other.
 */
#include "game/view/animatedElements/garden/OrbitRing.h"

#include "framework/utils/DisplayObjectUtils.h"
#include "framework/utils/ImageUtils.h"
#include "platform/display/Quad.h"

OrbitRing::OrbitRing(int width, int height, int lineThickness, int lineThicknessVariationPercentage,
                     double lineThicknessVariationOffsetRads)
    : _width(width),
      _height(height),
      _lineThickness(lineThickness),
      _lineThicknessVariationPercentage(lineThicknessVariationPercentage),
      _lineThicknessVariationOffsetRads(lineThicknessVariationOffsetRads) {
    auto ellipse = DisplayObjectUtils::createVectorEllipse(0, 0, _width, _height, kLineColor, _lineThickness,
                                                           _lineThicknessVariationPercentage,
                                                           _lineThicknessVariationOffsetRads);
    _ring = DisplayObjectUtils::getSpriteFromVectorShape(*ellipse, false);
    // Turn about its own centre while its box still starts at the ring's origin.
    ImageUtils::centerRegistrationPoint(_ring);
    // Moves the centred ring back by half its size: at a width of 200, x goes from 0 to 100 and
    // the box spans 0 to 200.
    _ring->setX(_ring->x() + _ring->width() / 2);
    _ring->setY(_ring->y() + _ring->height() / 2);
    addChild(_ring);
    if (_ring->numChildren() > 0)
        if (auto* image = dynamic_cast<platform::Image*>(_ring->getChildAt(0)))
            _textureDisposalQueue.push_back(image->texture());
}

void OrbitRing::addFlower(FlowerVOPtr flowerVO) {
    _flower = platform::make<Flower>(std::move(flowerVO));
    addChild(_flower);
}

void OrbitRing::updateOrbit(const OrbitCoordinateVO& coordinate) {
    if (_flower) {
        // The position is used as given, so it must already allow for the ring's rotation. Before
        // addFlower has run, the ring turns alone.
        _flower->setX(coordinate.flowerXPos);
        _flower->setY(coordinate.flowerYPos);
        _flower->setRotation(coordinate.flowerRotationRads);
    }
    _ring->setRotation(coordinate.ringRotationRads);
}

#pragma once

#include <memory>

#include "framework/core/OrvaneSprite.h"
#include "game/model/gardenModel/FlowerVO.h"
#include "game/model/gardenModel/OrbitCoordinateVO.h"
#include "game/view/animatedElements/garden/Flower.h"

// A thin elliptical ring that carries one flower along its path. The ring
// picture is baked once and only turned; its box starts at the ring's origin,
// the frame in which the garden model gives the flower's place.
class OrbitRing : public OrvaneSprite {
public:
    static constexpr std::uint32_t kLineColor = 0x14263B;

    OrbitRing(int width, int height, int lineThickness, int lineThicknessVariationPercentage,
              double lineThicknessVariationOffsetRads);

    void addFlower(FlowerVOPtr flowerVO);
    void updateOrbit(const OrbitCoordinateVO& coordinate);

    const std::shared_ptr<Flower>& flower() const { return _flower; }
    const std::shared_ptr<platform::Sprite>& ring() const { return _ring; }

private:
    int _width, _height;
    int _lineThickness, _lineThicknessVariationPercentage;
    double _lineThicknessVariationOffsetRads;
    std::shared_ptr<platform::Sprite> _ring;
    std::shared_ptr<Flower> _flower;
};

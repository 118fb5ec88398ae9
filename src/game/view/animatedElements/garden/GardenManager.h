#pragma once

#include <memory>
#include <vector>

#include "framework/core/OrvaneSprite.h"
#include "game/model/gardenModel/FlowerVO.h"
#include "game/model/gardenModel/OrbitCoordinateVO.h"
#include "game/view/animatedElements/garden/OrbitRing.h"

// The garden layer of the game screen: one ring per flower of the level,
// centred on the stage, each hidden until a seed action reveals it. It only
// draws; the garden model works out every flower's place each frame.
class GardenManager : public OrvaneSprite {
public:
    GardenManager();

    // One hidden ring with its flower per description, in list order.
    void initFlowers(const std::vector<FlowerVOPtr>& flowers);
    // Reveals the first hidden ring; nothing when every ring shows.
    void showNextFlower();
    // One growth step for every flower, hidden ones too.
    void grow(double bendAmount, double tweenTime);
    // Ring i takes coordinate i.
    void updateOrbits(const std::vector<OrbitCoordinateVO>& coordinates);
    void disposeFlowers();
    // Sends every picture of the garden to the GPU, the rows its flowers may
    // still open included; returns how many were sent.
    int uploadTextures();

    const std::shared_ptr<platform::Sprite>& ringContainer() const { return _ringContainer; }
    OrbitRing* ringAt(int index) const;
    int numRings() const;

private:
    std::shared_ptr<platform::Sprite> _ringContainer;
};

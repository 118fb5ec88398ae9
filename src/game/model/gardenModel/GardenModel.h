#pragma once

#include <map>
#include <memory>
#include <vector>

#include "database/DatabaseManager.h"
#include "framework/core/OrvaneModel.h"
#include "game/model/gardenModel/FlowerVO.h"

class NoteActionVO;

namespace platform {
class Event;
}

// Invents one level's flowers and moves them along their orbits. From its
// construction until close it sends, every frame, where each flower stands
// ("orbitPosition"), also while it has no flower yet.
class GardenModel : public OrvaneModel {
public:
    // `stage` sends the display framework's frame events; `stageWidth` is the
    // logical stage's width in points when the garden is made, which the orbits span.
    GardenModel(std::weak_ptr<platform::EventDispatcher> stage, int stageWidth);

    void init() override {}

    // One flower on level 1, two on every other level.
    std::vector<FlowerVOPtr> generateFlowerVOVect(int level);
    FlowerVOPtr generateNewFlowerData();
    // The same record object goes into every flower's lifecycle, revealed or not.
    void updateFlowerLifeCycles(const std::shared_ptr<NoteActionVO>& noteActionVO);

    // The garden's own list, not a copy.
    const std::vector<FlowerVOPtr>& activeFlowers() const { return _activeFlowers; }
    double step() const { return _step; }
    // Test hook: the ring rotation rate kept beside a flower (0 for a stranger).
    double ringRotationRate(const FlowerVOPtr& flower) const;

private:
    void onEnterFrame(platform::Event& event);

    DatabaseManager _databaseManager;
    std::vector<FlowerVOPtr> _activeFlowers;
    // Beside each flower, never part of its stored record; keyed weakly so the
    // garden never keeps a flower alive on its own.
    std::map<std::weak_ptr<FlowerVO>, double, std::owner_less<std::weak_ptr<FlowerVO>>> _ringRotationRates;
    double _step = 0;
    double _orbitInnerWidth = 0;
    double _orbitOuterWidth = 0;
};

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/model/gardenModel/PetalVO.h"
#include "game/model/gardenModel/PistilVO.h"
#include "game/model/gardenModel/ReceptacleVO.h"
#include "game/model/gardenModel/StamenVO.h"
#include "platform/storage/Storable.h"

class NoteActionVO;

// One flower's full description: how it is drawn, how it orbits, the upgrade
// levels it was made with and the actions caught while it grew. Stored whole in
// the player's inventory.
class FlowerVO : public platform::Storable {
public:
    static constexpr const char* CLASS_NAME = "com.quorvale.game.model.gardenModel::FlowerVO";
    void persist(platform::StoredFields& fields) override;

    // What the store pays for the flower: its petals by their height, weighed by
    // the seed upgrade, and the level's accuracy on top once every upgrade is full.
    // Never below 0, and at most the largest int, whatever the fields hold.
    int value() const;

    // The fields ("FlowerVO.numPetals", "PetalVO.height", ...) that hold what
    // the garden never gives a flower, among those read back from a stored one
    // (its value and its drawing); empty for every flower the garden makes.
    std::vector<std::string> fieldsOutsideGarden() const;

    int numPetals = 0;
    int numPistols = 0;
    int numStamen = 0;
    std::shared_ptr<ReceptacleVO> receptacleVO;
    std::shared_ptr<PetalVO> petalVO;
    std::shared_ptr<StamenVO> stamenVO;
    std::shared_ptr<PistilVO> pistilVO;
    int orbitHeight = 0;
    int orbitWidth = 0;
    double speedMultiplier = 0;  // radians per second; the sign is the direction
    int lineThickness = 0;
    int lineThicknessVariationPercentage = 0;
    double lineThicknessVariationOffsetRads = 0;
    int seedLevel = 0;
    int sunLevel = 0;
    int rainLevel = 0;
    int moonLevel = 0;
    int accuracy = 0;
    // Grow, sun, rain and moon records in the order caught; one record object is
    // shared by every flower of its level.
    std::vector<std::shared_ptr<NoteActionVO>> lifecycle;
};

using FlowerVOPtr = std::shared_ptr<FlowerVO>;

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/OrvaneVO.h"
#include "game/model/gardenModel/FlowerVO.h"

// The results of one level, handed to the results scene and by it to the store.
class LevelResultsVO : public OrvaneVO {
public:
    int accuracyPercentage = 0;
    int longestStreak = 0;
    double flowScore = 0;
    int level = 0;
    // The garden's own flowers: the very records the game view drew.
    std::vector<FlowerVOPtr> flowerData;
};

using LevelResultsVOPtr = std::shared_ptr<LevelResultsVO>;

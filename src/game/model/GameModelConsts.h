#pragma once

#include "assets/QuorvaleContent.h"

class GameModelConsts {
public:
    // The levels of the content table.
    static constexpr int NUM_LEVELS = QuorvaleContent::levelCount();
    // A level's accuracy must exceed this percentage to open the next level.
    static constexpr int LEVEL_UNLOCK_PERCENTAGE_THRESH = 75;
};

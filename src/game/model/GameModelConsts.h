#pragma once

class GameModelConsts {
public:
    static constexpr int NUM_LEVELS = 8;
    // A level's accuracy must exceed this percentage to open the next level.
    static constexpr int LEVEL_UNLOCK_PERCENTAGE_THRESH = 75;
};

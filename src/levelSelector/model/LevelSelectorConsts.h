#pragma once

// The level selector's grid.
class LevelSelectorConsts {
public:
    static constexpr int ROW_COUNT = 2;
    static constexpr int COLUMN_COUNT = 4;
};

#pragma once

class StoreModelConsts {
public:
    // Every upgrade kind runs from level 1 to this level.
    static constexpr int UPGRADE_LIMIT = 5;
};

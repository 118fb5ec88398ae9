#pragma once

#include "framework/core/OrvaneVO.h"
#include "framework/ui/gallery/InventoryItemVO.h"

// The seller's Sell was pressed: the tile record of the flower it shows.
class SellButtonPressedVO : public OrvaneVO {
public:
    InventoryItemVOPtr inventoryItemVO;
};

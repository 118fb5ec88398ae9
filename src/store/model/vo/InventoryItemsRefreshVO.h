#pragma once

#include "store/model/vo/StoreDataVO.h"

// The tiles after a sale ("inventoryItemsRefreshed").
class InventoryItemsRefreshVO : public OrvaneVO {
public:
    InventoryItemList inventory;
    int totalCurrency = 0;
};

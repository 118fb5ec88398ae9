#pragma once

#include <memory>
#include <vector>

#include "framework/core/OrvaneVO.h"
#include "framework/ui/gallery/ItemVO.h"
#include "framework/ui/gallery/StoreItemVO.h"

// The store model's lists, shared with the screen: every payload carries the
// same list objects, which the model changes in place.
using InventoryItemList = std::shared_ptr<std::vector<ItemVOPtr>>;
using UpgradeItemList = std::shared_ptr<std::vector<StoreItemVOPtr>>;

// Everything the store shows when it opens ("storeData").
class StoreDataVO : public OrvaneVO {
public:
    int totalCurrency = 0;
    // InventoryItemVO records, one per stored flower in stored order.
    InventoryItemList inventory;
    // The four cards, in the order Seed, Sun, Rain, Moon.
    UpgradeItemList upgradeItemVOVect;
};

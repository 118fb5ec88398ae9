#pragma once

#include "store/model/vo/StoreDataVO.h"

// The cards after a trade, or after a purchase that could not be made
// ("upgradeItemsRefreshed").
class UpgradeItemsRefreshedVO : public OrvaneVO {
public:
    int totalCurrency = 0;
    UpgradeItemList upgradeItemVOVect;
};

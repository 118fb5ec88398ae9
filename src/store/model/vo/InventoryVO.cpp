/*
 * Hands the flower to storage under the field name flowerData.
 */
#include "store/model/vo/InventoryVO.h"

void InventoryVO::persist(platform::StoredFields& f) {
    f.field("flowerData", flowerData);
}

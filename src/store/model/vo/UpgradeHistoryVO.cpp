/*
 * Hands the upgrade kind and its level to storage by name.
 */
#include "store/model/vo/UpgradeHistoryVO.h"

void UpgradeHistoryVO::persist(platform::StoredFields& f) {
    f.field("upgradeType", upgradeType);
    f.field("level", level);
}

#pragma once

#include <memory>
#include <string>

#include "platform/storage/Storable.h"

// One upgrade kind the player has bought, with its level.
class UpgradeHistoryVO : public platform::Storable {
public:
    static constexpr const char* CLASS_NAME = "com.quorvale.store.model.vo::UpgradeHistoryVO";
    void persist(platform::StoredFields& fields) override;

    std::string upgradeType;  // an UpgradeItemType
    int level = 1;            // 1 to StoreModelConsts::UPGRADE_LIMIT
};

using UpgradeHistoryVOPtr = std::shared_ptr<UpgradeHistoryVO>;

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "levelSelector/model/LevelHistoryVO.h"
#include "platform/storage/Storable.h"
#include "store/model/vo/InventoryVO.h"
#include "store/model/vo/UpgradeHistoryVO.h"

// Everything the game remembers about the player. Constructing one registers
// every class the record can hold, so a stored record comes back fully typed.
class UserGameDataVO : public platform::Storable {
public:
    static constexpr const char* CLASS_NAME = "com.quorvale.database::UserGameDataVO";
    UserGameDataVO();
    void persist(platform::StoredFields& fields) override;

    // Registers the fifteen classes a stored record may hold, under their stored names.
    static void registerStoredClasses();

    // Brings a record read back from disk within what the game makes: counts
    // and currency from 0 up, upgrade levels 1 to the limit, and only flowers
    // the garden could have made (any other is dropped). Returns the fields it
    // found outside ("UpgradeHistoryVO.level", ...), each once.
    std::vector<std::string> bringWithinRange();

    int numVisits = 0;
    int benchmark = 0;
    int totalCurrency = 0;
    bool levelUnlock = false;
    std::vector<std::shared_ptr<LevelHistoryVO>> levelHistory;
    std::vector<std::shared_ptr<UpgradeHistoryVO>> upgrades;
    std::vector<std::shared_ptr<InventoryVO>> inventory;
};

using UserGameDataVOPtr = std::shared_ptr<UserGameDataVO>;

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "database/LocalStoreProxy.h"
#include "database/UserGameDataVO.h"

// One read and one update per field of the player record. Every update writes
// the store through at once. List reads return a new list holding the record's
// own entries; an update takes the given list over as the record's list.
class UserGameData : public LocalStoreProxy {
public:
    UserGameData(const std::string& name, const platform::StoredClass& dataClass);

    void updateNumVisits(int value);
    int getNumVisits() const;
    void updateBenchmark(int value);
    int getBenchmark() const;
    void updateUserCurrency(int value);
    int getUserCurrency() const;
    void updateLevelUnlock(bool value);
    bool getLevelUnlock() const;
    void updateUserLevelHistory(std::vector<LevelHistoryVOPtr> list);
    std::vector<LevelHistoryVOPtr> getUserLevelHistory() const;
    void updateUserUpgrades(std::vector<UpgradeHistoryVOPtr> list);
    std::vector<UpgradeHistoryVOPtr> getUserUpgrades() const;
    void updateUserInventory(std::vector<InventoryVOPtr> list);
    std::vector<InventoryVOPtr> getUserInventory() const;

    using LocalStoreProxy::store;

    // Replaces this accessor's record by a fresh default one and removes the
    // stored record; the fresh record is not written.
    void clear();

private:
    std::shared_ptr<UserGameDataVO> _record;
};

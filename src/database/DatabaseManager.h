#pragma once

#include <memory>
#include <string>
#include <vector>

#include "database/UserGameData.h"
#include "platform/events/EventDispatcher.h"
#include "platform/storage/LocalStore.h"

// A class's own accessor to the player record. Every accessor of a run works on
// the one record object, so a change through one is seen at once through all.
// Accessors are cheap, hold nothing else and send no events.
class DatabaseManager : public platform::EventDispatcher {
public:
    DatabaseManager();

    // The visit count after one more visit. A stored count at the top of int
    // stays there (with one log line in the run) instead of overflowing.
    static int countedVisit(int visits);

    void updateNumVisits(int value) { _data->updateNumVisits(value); }
    int getNumVisits() const { return _data->getNumVisits(); }
    void updateBenchmark(int value) { _data->updateBenchmark(value); }
    int getBenchmark() const { return _data->getBenchmark(); }
    void updateUserCurrency(int value) { _data->updateUserCurrency(value); }
    int getUserCurrency() const { return _data->getUserCurrency(); }
    void updateLevelUnlock(bool value) { _data->updateLevelUnlock(value); }
    bool getLevelUnlock() const { return _data->getLevelUnlock(); }
    void updateUserLevelHistory(std::vector<LevelHistoryVOPtr> list) {
        _data->updateUserLevelHistory(std::move(list));
    }
    std::vector<LevelHistoryVOPtr> getUserLevelHistory() const { return _data->getUserLevelHistory(); }
    void updateUserUpgrades(std::vector<UpgradeHistoryVOPtr> list) {
        _data->updateUserUpgrades(std::move(list));
    }
    std::vector<UpgradeHistoryVOPtr> getUserUpgrades() const { return _data->getUserUpgrades(); }
    // The inventory's update keeps the name its callers know.
    void updateUserIntenvory(std::vector<InventoryVOPtr> list) {
        _data->updateUserInventory(std::move(list));
    }
    std::vector<InventoryVOPtr> getUserInventory() const { return _data->getUserInventory(); }
    void clearUserData() { _data->clear(); }

    // Runs `updates` (calls of the update operations above, on any accessor) as
    // one write of the record: each update changes the record at once, but the
    // file is written once, after the last of them, so a kill leaves the record
    // with all of them or with none. Used for a level's result and for a trade.
    template <typename F>
    void updateTogether(F&& updates) {
        platform::StoreBatch batch(_data->store());
        updates();
    }

    // Lookups walk the list from the front and stop at the first match; kinds
    // compare exactly (case-sensitive).
    bool upgradeItemExists(const std::string& upgradeType) const;
    // 0 when there is none, which is also the position of a real first entry.
    int getUpgradeItemIndex(const std::string& upgradeType) const;
    // 1 when there is none.
    int getUpgradeItemLevel(const std::string& upgradeType) const;
    int getUpgradeValue(const std::string& upgradeType) const;
    bool levelExists(int level) const;
    int getStoredLevelIndex(int level) const;

private:
    std::shared_ptr<UserGameData> _data;
};

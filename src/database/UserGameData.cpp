/*
 * Keeps a typed pointer to the record the base proxy opened, and serves reads and updates through
 * it. The base is constructed first, so the store is open, and a record just read from disk has
 * been range-checked, before the pointer is fetched. Updates change memory and then flush, in that
 * order, because a flush made first would write the old value.
 */
#include "database/UserGameData.h"

UserGameData::UserGameData(const std::string& name, const platform::StoredClass& dataClass)
    : LocalStoreProxy(name, dataClass,
                      [](platform::Storable& data) {
                          auto* record = dynamic_cast<UserGameDataVO*>(&data);
                          return record ? record->bringWithinRange() : std::vector<std::string>{};
                      }),
      _record(std::dynamic_pointer_cast<UserGameDataVO>(dataVO())) {
    // Only a store opened for another data class could leave this empty; the
    // accessor then works on a record of its own rather than fail.
    if (!_record) _record = std::make_shared<UserGameDataVO>();
}

void UserGameData::updateNumVisits(int value) {
    _record->numVisits = value;
    flush();
}
int UserGameData::getNumVisits() const {
    return _record->numVisits;
}

void UserGameData::updateBenchmark(int value) {
    _record->benchmark = value;
    flush();
}
int UserGameData::getBenchmark() const {
    return _record->benchmark;
}

void UserGameData::updateUserCurrency(int value) {
    _record->totalCurrency = value;
    flush();
}
int UserGameData::getUserCurrency() const {
    return _record->totalCurrency;
}

void UserGameData::updateLevelUnlock(bool value) {
    _record->levelUnlock = value;
    flush();
}
bool UserGameData::getLevelUnlock() const {
    return _record->levelUnlock;
}

void UserGameData::updateUserLevelHistory(std::vector<LevelHistoryVOPtr> list) {
    _record->levelHistory = std::move(list);
    flush();
}
// Copies the list, not its entries: adding to the result leaves the record alone, but changing an
// entry through its pointer changes the record with no flush.
std::vector<LevelHistoryVOPtr> UserGameData::getUserLevelHistory() const {
    return _record->levelHistory;
}

void UserGameData::updateUserUpgrades(std::vector<UpgradeHistoryVOPtr> list) {
    _record->upgrades = std::move(list);
    flush();
}
std::vector<UpgradeHistoryVOPtr> UserGameData::getUserUpgrades() const {
    return _record->upgrades;
}

void UserGameData::updateUserInventory(std::vector<InventoryVOPtr> list) {
    _record->inventory = std::move(list);
    flush();
}
std::vector<InventoryVOPtr> UserGameData::getUserInventory() const {
    return _record->inventory;
}

// Replacing the record makes this accessor's reads return defaults at once. The base call must
// stay qualified, since a plain clear() here would call itself without end.
void UserGameData::clear() {
    _record = std::make_shared<UserGameDataVO>();
    LocalStoreProxy::clear();
}

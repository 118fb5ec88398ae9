/*
 * Answers lookups over the record's upgrade and level lists and steps the visit count. Each lookup
 * reads its list through the shared accessor, scans it with a file-local finder that reports -1
 * for no match, and turns that into false or a default. An index of 0 is ambiguous, so code that
 * needs a real position asks the matching exists method first.
 */
#include "database/DatabaseManager.h"

#include <iostream>
#include <limits>

#include "database/DatabaseManagerConsts.h"
#include "framework/core/ContextPieces.h"
#include "platform/app/AppContext.h"

namespace {

// Upgrade entries without a kind match nothing, not even an empty argument.
int findUpgrade(const std::vector<UpgradeHistoryVOPtr>& upgrades, const std::string& upgradeType) {
    for (std::size_t i = 0; i < upgrades.size(); ++i) {
        const auto& entry = upgrades[i];
        if (entry && !entry->upgradeType.empty() && entry->upgradeType == upgradeType)
            return static_cast<int>(i);
    }
    return -1;
}

// Null entries are skipped but still counted: with a null followed by level 3, looking for 3 gives
// 1.
int findLevel(const std::vector<LevelHistoryVOPtr>& history, int level) {
    for (std::size_t i = 0; i < history.size(); ++i)
        if (history[i] && history[i]->level == level) return static_cast<int>(i);
    return -1;
}

}  // namespace

DatabaseManager::DatabaseManager()
    : _data(std::make_shared<UserGameData>(
          DatabaseManagerConsts::USER_GAME_DATA,
          platform::StoredClass::of<UserGameDataVO>(UserGameDataVO::CLASS_NAME))) {}

bool DatabaseManager::upgradeItemExists(const std::string& upgradeType) const {
    return findUpgrade(_data->getUserUpgrades(), upgradeType) >= 0;
}

int DatabaseManager::getUpgradeItemIndex(const std::string& upgradeType) const {
    int index = findUpgrade(_data->getUserUpgrades(), upgradeType);
    return index < 0 ? 0 : index;
}

int DatabaseManager::getUpgradeItemLevel(const std::string& upgradeType) const {
    auto upgrades = _data->getUserUpgrades();
    int index = findUpgrade(upgrades, upgradeType);
    return index < 0 ? 1 : upgrades[static_cast<std::size_t>(index)]->level;
}

// The existence check has to come first: for a missing kind the index falls back to 0, which would
// read another kind's level, or read past the end of an empty list.
int DatabaseManager::getUpgradeValue(const std::string& upgradeType) const {
    if (!upgradeItemExists(upgradeType)) return 1;
    return _data->getUserUpgrades()[static_cast<std::size_t>(getUpgradeItemIndex(upgradeType))]->level;
}

bool DatabaseManager::levelExists(int level) const {
    return findLevel(_data->getUserLevelHistory(), level) >= 0;
}

int DatabaseManager::getStoredLevelIndex(int level) const {
    int index = findLevel(_data->getUserLevelHistory(), level);
    return index < 0 ? 0 : index;
}

// One of the application context's pieces, all listed in framework/core/ContextPieces.h.
struct ToldVisitsAtMaximum {
    bool told = false;
};

// Only computes, so the caller stores the result: 4 gives 5, while 2147483647 comes back
// unchanged.
int DatabaseManager::countedVisit(int visits) {
    if (visits < std::numeric_limits<int>::max()) return visits + 1;
    // Said once a run, not on every launch of the scenes that count visits.
    bool& told = platform::AppContext::current().state<ToldVisitsAtMaximum>().told;
    if (!told) std::cerr << "Visit count is at its maximum (" << visits << "); it stays there\n";
    told = true;
    return visits;
}

/*
 * Makes the record storable and repairs values that fall outside the game's ranges. Building the
 * first record registers the classes that can appear in a store, persist ties each member to its
 * stored name, and bringWithinRange mends or drops bad data in place. The names it returns tell
 * the caller what was changed; an empty list means that nothing was.
 */
#include "database/UserGameDataVO.h"

#include <algorithm>
#include <limits>

#include "game/model/gardenModel/FlowerVO.h"
#include "game/model/gardenModel/PetalVO.h"
#include "game/model/gardenModel/PistilVO.h"
#include "game/model/gardenModel/ReceptacleVO.h"
#include "game/model/gardenModel/StamenVO.h"
#include "game/model/noteTypeActions/GrowVO.h"
#include "game/model/noteTypeActions/MoonVO.h"
#include "game/model/noteTypeActions/NoteActionVO.h"
#include "game/model/noteTypeActions/RainVO.h"
#include "game/model/noteTypeActions/SeedVO.h"
#include "game/model/noteTypeActions/SunVO.h"
#include "platform/storage/StoredClassRegistry.h"
#include "store/model/StoreModelConsts.h"

void UserGameDataVO::registerStoredClasses() {
    using platform::StoredClassRegistry;
    StoredClassRegistry::registerClass<UserGameDataVO>(UserGameDataVO::CLASS_NAME);
    StoredClassRegistry::registerClass<LevelHistoryVO>(LevelHistoryVO::CLASS_NAME);
    StoredClassRegistry::registerClass<UpgradeHistoryVO>(UpgradeHistoryVO::CLASS_NAME);
    StoredClassRegistry::registerClass<InventoryVO>(InventoryVO::CLASS_NAME);
    StoredClassRegistry::registerClass<NoteActionVO>(NoteActionVO::CLASS_NAME);
    StoredClassRegistry::registerClass<FlowerVO>(FlowerVO::CLASS_NAME);
    StoredClassRegistry::registerClass<PetalVO>(PetalVO::CLASS_NAME);
    StoredClassRegistry::registerClass<StamenVO>(StamenVO::CLASS_NAME);
    StoredClassRegistry::registerClass<PistilVO>(PistilVO::CLASS_NAME);
    StoredClassRegistry::registerClass<ReceptacleVO>(ReceptacleVO::CLASS_NAME);
    StoredClassRegistry::registerClass<GrowVO>(GrowVO::CLASS_NAME);
    StoredClassRegistry::registerClass<SunVO>(SunVO::CLASS_NAME);
    StoredClassRegistry::registerClass<MoonVO>(MoonVO::CLASS_NAME);
    StoredClassRegistry::registerClass<SeedVO>(SeedVO::CLASS_NAME);
    StoredClassRegistry::registerClass<RainVO>(RainVO::CLASS_NAME);
}

UserGameDataVO::UserGameDataVO() {
    // The comma expression runs the registration and then yields true, so the static's
    // initialisation does the work once per process, however many records are built.
    static const bool registered = (registerStoredClasses(), true);
    (void)registered;
}

std::vector<std::string> UserGameDataVO::bringWithinRange() {
    std::vector<std::string> fields;
    // Keeps each name once, in the order first found: five upgrades with a bad level add a single
    // "UpgradeHistoryVO.level".
    auto note = [&fields](const std::string& field) {
        if (std::find(fields.begin(), fields.end(), field) == fields.end()) fields.push_back(field);
    };
    // Moves a value to the nearer bound and notes the field only if it changed: with a low of 0,
    // -3 becomes 0 and is noted, while 0 itself passes untouched.
    auto clamp = [&note](int& value, int low, int high, const char* field) {
        if (value >= low && value <= high) return;
        value = std::clamp(value, low, high);
        note(field);
    };
    // With this as the upper bound no int is too large, so the three checks below catch negative
    // values only.
    constexpr int MAX = std::numeric_limits<int>::max();
    clamp(numVisits, 0, MAX, "UserGameDataVO.numVisits");
    clamp(benchmark, 0, MAX, "UserGameDataVO.benchmark");
    clamp(totalCurrency, 0, MAX, "UserGameDataVO.totalCurrency");
    // The lowest level is 1, which is also what the level lookup reports for an upgrade the player
    // does not have.
    for (const auto& upgrade : upgrades)
        if (upgrade) clamp(upgrade->level, 1, StoreModelConsts::UPGRADE_LIMIT, "UpgradeHistoryVO.level");
    // A flower is its sizes: one that is wrong in any of them is not mended but
    // dropped, and so is never priced nor drawn.
    std::erase_if(inventory, [&note](const std::shared_ptr<InventoryVO>& entry) {
        // Null entries and entries without a flower stay in the list, as there are no sizes to
        // judge.
        if (!entry || !entry->flowerData) return false;
        const std::vector<std::string> outside = entry->flowerData->fieldsOutsideGarden();
        for (const std::string& field : outside) note(field);
        return !outside.empty();
    });
    // The level history is checked where it is shown: the level selector keeps
    // an entry outside its levels out of the gallery and shows an accuracy
    // within what a percentage can be.
    return fields;
}

// The strings are the stored names and are independent of the members' names: a member can be
// renamed freely, but changing a string parts it from values already saved under the old one.
void UserGameDataVO::persist(platform::StoredFields& f) {
    f.field("numVisits", numVisits);
    f.field("benchmark", benchmark);
    f.field("totalCurrency", totalCurrency);
    f.field("levelUnlock", levelUnlock);
    f.field("levelHistory", levelHistory);
    f.field("upgrades", upgrades);
    f.field("inventory", inventory);
}

/*
 * Defines how the player record is stored: which classes it may contain and under which key each
 * field goes. The first record constructed in the process registers the classes, and later ones
 * skip that step. persist() then hands the fields to the store one by one.
 */
#include "database/UserGameDataVO.h"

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

void UserGameDataVO::registerStoredClasses() {
    using platform::StoredClassRegistry;
    StoredClassRegistry::registerClass<UserGameDataVO>(UserGameDataVO::CLASS_NAME);
    StoredClassRegistry::registerClass<LevelHistoryVO>(LevelHistoryVO::CLASS_NAME);
    StoredClassRegistry::registerClass<UpgradeHistoryVO>(UpgradeHistoryVO::CLASS_NAME);
    StoredClassRegistry::registerClass<InventoryVO>(InventoryVO::CLASS_NAME);
    // From here on, no class is a direct field or list type of the record. A new class that a
    // stored record may hold needs a line here too.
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
    // A local static is initialised once, so the comma expression runs the registration on the
    // first construction only. The registration must not construct a UserGameDataVO itself, since
    // re-entering this initialisation is undefined behaviour.
    static const bool registered = (registerStoredClasses(), true);
    (void)registered;
}

void UserGameDataVO::persist(platform::StoredFields& f) {
    // The key is separate from the member's name, so a member can be renamed as long as its string
    // stays. A member without a line here is not handed to the store.
    f.field("numVisits", numVisits);
    f.field("benchmark", benchmark);
    f.field("totalCurrency", totalCurrency);
    f.field("levelUnlock", levelUnlock);
    f.field("levelHistory", levelHistory);
    f.field("upgrades", upgrades);
    f.field("inventory", inventory);
}

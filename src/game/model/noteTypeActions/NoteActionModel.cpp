/*
 * Maps a note type to a freshly built action record. evaluate() and evaluateTemp() share build(),
 * which also passes grow, sun, rain and moon records to the garden, so a temporary level reaches
 * the flowers too. Only evaluate() stamps the type and dispatches. createEnvironments() calls the
 * weather builders directly and therefore touches neither the garden nor listeners.
 */
#include "game/model/noteTypeActions/NoteActionModel.h"

#include <iostream>

#include "game/model/gardenModel/GardenModel.h"
#include "game/model/noteTypeActions/GrowVO.h"
#include "game/model/noteTypeActions/MoonVO.h"
#include "game/model/noteTypeActions/NoteActionEvent.h"
#include "game/model/noteTypeActions/RainVO.h"
#include "game/model/noteTypeActions/SeedVO.h"
#include "game/model/noteTypeActions/StormVO.h"
#include "game/model/noteTypeActions/SunVO.h"
#include "store/model/UpgradeItemType.h"

NoteActionModel::NoteActionModel(const std::shared_ptr<GardenModel>& flowerData) : _gardenModel(flowerData) {}

// level matters only for weather and only when useStoredLevel is false; seed and grow ignore both
// arguments.
std::shared_ptr<NoteActionVO> NoteActionModel::build(const std::string& noteType, int level,
                                                     bool useStoredLevel) {
    std::shared_ptr<NoteActionVO> vo;
    // Seed and storm clear this flag, which keeps their records away from the garden.
    bool intoLifecycle = true;
    if (noteType == "seed") {
        vo = std::make_shared<SeedVO>();
        vo->noteType = "seed";
        intoLifecycle = false;
    } else if (noteType == "grow") {
        vo = std::make_shared<GrowVO>();
        vo->noteType = "grow";
        // These equal the NoteActionVO defaults, so a change to the defaults alone would not alter
        // grow.
        vo->flowerTweenTime = 0.25;
        vo->flowerBendAmount = 0.1;
    } else if (noteType == "sun") {
        vo =
            SunVO::build(useStoredLevel ? _databaseManager.getUpgradeItemLevel(UpgradeItemType::SUN) : level);
    } else if (noteType == "rain") {
        vo = RainVO::build(useStoredLevel ? _databaseManager.getUpgradeItemLevel(UpgradeItemType::RAIN)
                                          : level);
    } else if (noteType == "moon") {
        vo = MoonVO::build(useStoredLevel ? _databaseManager.getUpgradeItemLevel(UpgradeItemType::MOON)
                                          : level);
    } else if (noteType == "storm") {
        // The storm has one strength, whatever the player bought.
        vo = StormVO::build(useStoredLevel ? 1 : level);
        intoLifecycle = false;
    } else {
        std::cerr << "Error: note type '" << noteType << "' has no action\n";
        return nullptr;
    }
    if (intoLifecycle) {
        // This happens before evaluate() sets the type, so the garden is handed a record not yet
        // marked "action".
        if (auto garden = _gardenModel.lock()) garden->updateFlowerLifeCycles(vo);
    }
    return vo;
}

std::shared_ptr<NoteActionVO> NoteActionModel::evaluate(const std::string& noteType) {
    // The 0 is never read, because useStoredLevel is true.
    auto vo = build(noteType, 0, true);
    if (!vo) return nullptr;
    vo->type = NoteActionEvent::ACTION;
    dispatchUpdate(vo);
    return vo;
}

std::shared_ptr<NoteActionVO> NoteActionModel::evaluateTemp(const std::string& noteType, int levelTemp) {
    return build(noteType, levelTemp, false);
}

// The list keeps call order: level 2 gives sun then rain, level 7 moon then rain. Levels without a
// case, such as 1, give an empty list. A stored upgrade level outside 1 to 5 still adds a record,
// carrying just its note type.
std::vector<std::shared_ptr<NoteActionVO>> NoteActionModel::createEnvironments(int level) {
    std::vector<std::shared_ptr<NoteActionVO>> list;
    auto sun = [&] {
        list.push_back(SunVO::build(_databaseManager.getUpgradeItemLevel(UpgradeItemType::SUN)));
    };
    auto rain = [&] {
        list.push_back(RainVO::build(_databaseManager.getUpgradeItemLevel(UpgradeItemType::RAIN)));
    };
    auto moon = [&] {
        list.push_back(MoonVO::build(_databaseManager.getUpgradeItemLevel(UpgradeItemType::MOON)));
    };
    switch (level) {
        case 2:
        case 4:
            sun();
            rain();
            break;
        case 3:
        case 8:
            rain();
            break;
        case 5:
        case 6:
            sun();
            break;
        case 7:
            moon();
            rain();
            break;
        default:
            break;
    }
    return list;
}

/*
 * Maps a note type to a row of a fixed table, whose builder makes the record for a given strength.
 * build() is the shared path of evaluate() and evaluateTemp(): it finds the row, picks the level,
 * builds the record and, for rows so marked, hands it to the garden. Only evaluate() then sends
 * it. createEnvironments() uses the same table directly and so leaves the flowers untouched.
 */
#include "game/model/noteTypeActions/NoteActionModel.h"

#include <iostream>

#include "assets/QuorvaleContent.h"
#include "game/model/gardenModel/GardenModel.h"
#include "game/model/levelData/NoteType.h"
#include "game/model/noteTypeActions/GrowVO.h"
#include "game/model/noteTypeActions/MoonVO.h"
#include "game/model/noteTypeActions/NoteActionEvent.h"
#include "game/model/noteTypeActions/RainVO.h"
#include "game/model/noteTypeActions/SeedVO.h"
#include "game/model/noteTypeActions/StormVO.h"
#include "game/model/noteTypeActions/SunVO.h"
#include "store/model/UpgradeItemType.h"

namespace {

// The code of each note type's effect: the record a caught note sends. A weather
// record carries the strength of the player's upgrade of its kind.
struct ActionOfType {
    const char* noteType;
    const char* upgrade;  // the upgrade whose stored level it is built for; null: built for level 1
    bool intoLifecycle;   // appended to the lifecycle of every flower of the level
    std::shared_ptr<NoteActionVO> (*build)(int level);
};

const ActionOfType kActions[] = {
    {NoteType::SEED, nullptr, false,
     [](int) -> std::shared_ptr<NoteActionVO> {
         auto vo = std::make_shared<SeedVO>();
         vo->noteType = NoteType::SEED;
         return vo;
     }},
    {NoteType::GROW, nullptr, true,
     [](int) -> std::shared_ptr<NoteActionVO> {
         auto vo = std::make_shared<GrowVO>();
         vo->noteType = NoteType::GROW;
         vo->flowerTweenTime = 0.25;
         vo->flowerBendAmount = 0.1;
         return vo;
     }},
    {NoteType::SUN, UpgradeItemType::SUN, true,
     [](int level) -> std::shared_ptr<NoteActionVO> { return SunVO::build(level); }},
    {NoteType::RAIN, UpgradeItemType::RAIN, true,
     [](int level) -> std::shared_ptr<NoteActionVO> { return RainVO::build(level); }},
    {NoteType::MOON, UpgradeItemType::MOON, true,
     [](int level) -> std::shared_ptr<NoteActionVO> { return MoonVO::build(level); }},
    // The storm has one strength, whatever the player bought.
    {NoteType::STORM, nullptr, false,
     [](int level) -> std::shared_ptr<NoteActionVO> { return StormVO::build(level); }},
};

// The name is compared by its text, not by address. The result points into the static table, so it
// stays valid after the string passed in is gone.
const ActionOfType* actionOf(const std::string& noteType) {
    for (const ActionOfType& action : kActions)
        if (noteType == action.noteType) return &action;
    return nullptr;
}

}  // namespace

NoteActionModel::NoteActionModel(const std::shared_ptr<GardenModel>& flowerData) : _gardenModel(flowerData) {}

int NoteActionModel::storedLevel(const char* upgrade) {
    // The 1 matters to the storm, whose builder fills in its effect at level 1 alone; the seed and
    // grow builders ignore the number.
    return upgrade ? _databaseManager.getUpgradeItemLevel(upgrade) : 1;
}

std::shared_ptr<NoteActionVO> NoteActionModel::build(const std::string& noteType, int level,
                                                     bool useStoredLevel) {
    const ActionOfType* action = actionOf(noteType);
    if (!action) {
        std::cerr << "Error: note type '" << noteType << "' has no action\n";
        return nullptr;
    }
    // With useStoredLevel set, the level argument is ignored, which is why evaluate() can pass 0.
    // Without it the argument goes straight to the builder: evaluateTemp("rain", 3) builds level 3
    // rain whatever the player has bought.
    auto vo = action->build(useStoredLevel ? storedLevel(action->upgrade) : level);
    if (action->intoLifecycle) {
        if (auto garden = _gardenModel.lock()) garden->updateFlowerLifeCycles(vo);
    }
    return vo;
}

std::shared_ptr<NoteActionVO> NoteActionModel::evaluate(const std::string& noteType) {
    auto vo = build(noteType, 0, true);
    if (!vo) return nullptr;
    // The type has to be set before the record goes out. By now build() has already offered
    // lifecycle records to the garden, so that step comes before any listener hears of the action.
    vo->type = NoteActionEvent::ACTION;
    dispatchUpdate(vo);
    return vo;
}

std::shared_ptr<NoteActionVO> NoteActionModel::evaluateTemp(const std::string& noteType, int levelTemp) {
    return build(noteType, levelTemp, false);
}

std::vector<std::shared_ptr<NoteActionVO>> NoteActionModel::createEnvironments(int level) {
    std::vector<std::shared_ptr<NoteActionVO>> list;
    const QuorvaleContent::LevelRow* row = QuorvaleContent::level(level);
    // A level without a row gives an empty list.
    if (!row) return list;
    // A weather name without an action is skipped silently, unlike in build(), which logs it.
    for (const char* weather : row->weather) {
        // Built as in play, but neither appended nor sent.
        if (const ActionOfType* action = actionOf(weather))
            list.push_back(action->build(storedLevel(action->upgrade)));
    }
    return list;
}

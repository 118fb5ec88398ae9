#include "levelSelector/model/LevelSelectorModel.h"

#include <algorithm>
#include <iostream>

#include "assets/Assets.h"
#include "framework/ui/AlertType.h"
#include "framework/ui/gallery/LevelMarqueeScoreType.h"
#include "framework/utils/ImageUtils.h"
#include "game/controller/GameController.h"
#include "game/model/GameModel.h"
#include "game/model/GameModelConsts.h"
#include "levelSelector/model/LevelSelectorEvent.h"
#include "levelSelector/model/LevelSelectorModelVO.h"
#include "levelSelector/view/QuorvaleLevelMarquee.h"
#include "platform/app/Environment.h"
#include "platform/app/NativeStage.h"
#include "platform/app/Runtime.h"

LevelSelectorModel::LevelSelectorModel() : _databaseManager(std::make_unique<DatabaseManager>()) {
    openLevels();
}

LevelSelectorModel::~LevelSelectorModel() = default;

void LevelSelectorModel::openLevels() {
    DatabaseManager& db = *_databaseManager;
    // One write for the new entries and the cleared flag: a kill in between
    // cannot leave the flag set with its level already opened, or the reverse.
    db.updateTogether([&] {
        std::vector<LevelHistoryVOPtr> history = db.getUserLevelHistory();
        const int n = static_cast<int>(history.size());
        bool added = false;
        if (n == 0) added = addLevel(history, 1) || added;
        if (db.getLevelUnlock()) {
            if (n + 1 <= GameModelConsts::NUM_LEVELS) {
                added = addLevel(history, n + 1) || added;
            } else {
                std::cerr << "LevelSelectorModel: the unlock flag is set with " << n
                          << " levels already open; no level " << n + 1 << " exists\n";
            }
            db.updateLevelUnlock(false);
        }
        if (added) db.updateUserLevelHistory(history);
    });
}

// Keeps one entry per level: returns false and leaves the history alone when the level is already
// there. Null entries are skipped.
bool LevelSelectorModel::addLevel(std::vector<LevelHistoryVOPtr>& history, int level) {
    for (const auto& entry : history)
        if (entry && entry->level == level) return false;
    auto entry = std::make_shared<LevelHistoryVO>();
    entry->level = level;
    entry->accuracy = 0;
    entry->flow = 0;
    entry->isLocked = false;
    entry->visited = false;
    history.push_back(entry);
    return true;
}

void LevelSelectorModel::buildGalleryData() {
    _galleryData.clear();
    for (int i = 0; i < GameModelConsts::NUM_LEVELS; ++i) {
        auto vo = std::make_shared<LevelMarqueeVO>();
        vo->subClass = Item::kind<QuorvaleLevelMarquee>();
        vo->bgTexture = Assets::MANAGER.getTexture("marqueeBg");
        vo->starOnTexture = Assets::MANAGER.getTexture("marqueeStarOn");
        vo->starOffTexture = Assets::MANAGER.getTexture("marqueeStarOff");
        vo->lockTexture = Assets::MANAGER.getTexture("marqueeLock");
        vo->scoringType = LevelMarqueeScoreType::SCORING_TYPE_PERCENTAGE;
        vo->level = i + 1;
        vo->isLocked = true;
        vo->visited = false;
        vo->isCentered = true;
        vo->highScore = 0;
        _galleryData.push_back(vo);
    }
    // Later entries win over earlier ones for the same level.
    for (const auto& entry : _databaseManager->getUserLevelHistory()) {
        if (!entry) continue;
        if (entry->level < 1 || entry->level > GameModelConsts::NUM_LEVELS) {
            std::cerr << "LevelSelectorModel: the stored entry for level " << entry->level
                      << " matches no tile; left out\n";
            continue;
        }
        LevelMarqueeVO& vo = *_galleryData[static_cast<std::size_t>(entry->level - 1)];
        vo.isLocked = entry->isLocked;
        vo.visited = entry->visited;
        // A damaged accuracy is shown within what a percentage can be; the stored value stays.
        vo.highScore = std::clamp(entry->accuracy, 0, 100);
        if (vo.highScore != entry->accuracy)
            std::cerr << "LevelSelectorModel: level " << entry->level << " has a stored accuracy of "
                      << entry->accuracy << "; shown as " << vo.highScore << "\n";
    }
}

void LevelSelectorModel::init() {
    buildGalleryData();
    auto vo = std::make_shared<LevelSelectorModelVO>();
    vo->type = LevelSelectorEvent::MARQUEE_GALLERY_DATA;
    vo->galleryData = _galleryData;
    // The tile records go out before the transition in is started.
    dispatchUpdate(vo);
    transitionIn();
}

void LevelSelectorModel::levelSelected(int level) {
    std::vector<LevelHistoryVOPtr> history = _databaseManager->getUserLevelHistory();
    // A negative index turns into a huge unsigned number, so the single size check below rejects
    // it too.
    const auto index = static_cast<std::size_t>(_databaseManager->getStoredLevelIndex(level));
    // The list holds the stored entries themselves: the mark reaches the file
    // with the record's next write.
    if (index < history.size() && history[index]) history[index]->visited = true;
    // Kept even when no stored entry was found to mark, as the next scene's level comes from here.
    _levelSelected = level;
}

void LevelSelectorModel::complete() {
    // One level per visit: a second call shows no second alert and fades out no more.
    if (_completed || _closed) return;
    // Set before the alert goes out, so a listener that calls back in here is turned away.
    _completed = true;
    auto alert = std::make_shared<OrvaneAlertVO>();
    alert->type = LevelSelectorEvent::ALERT;
    alert->alertType = AlertType::MESSAGE;
    alert->message = LOADING_MESSAGE;
    dispatchUpdate(alert);
    transitionOut();
}

void LevelSelectorModel::close() {
    if (_closed) return;
    _closed = true;
    OrvaneModel::close();
    auto next = std::make_shared<OrvaneNextSceneVO>();
    next->type = LevelSelectorEvent::NEXT_SCENE;
    next->controller = std::make_shared<GameController>();
    // The level runs on the runtime's frame events, on the stage of the runtime's size, and follows
    // the music where the runtime says it keeps time.
    next->model = std::make_shared<GameModel>(_levelSelected, platform::Environment::current().frameEvents(),
                                              platform::NativeStage::instance(), ImageUtils::appWidth(),
                                              platform::Runtime::musicKeepsTime);
    dispatchUpdate(next);
}

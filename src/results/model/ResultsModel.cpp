#include "results/model/ResultsModel.h"

#include <algorithm>
#include <iostream>

#include "consts/SocialMediaConsts.h"
#include "framework/consts/QuorvaleConsts.h"
#include "framework/utils/AppUtils.h"
#include "game/model/GameModelConsts.h"
#include "platform/app/RunReport.h"
#include "results/model/ResultsModelEvent.h"
#include "services/social/SocialMediaService.h"
#include "store/controller/StoreController.h"
#include "store/model/StoreModel.h"
#include "store/model/vo/InventoryVO.h"

ResultsModel::ResultsModel(LevelResultsVOPtr levelResultsVO) : _levelResultsVO(std::move(levelResultsVO)) {
    if (!QuorvaleConsts::IS_WEB_MODE()) _socialMediaService = &SocialMediaService::getInstance();
    if (!_levelResultsVO) {
        std::cerr << "ResultsModel: no level results to store\n";
        return;
    }
    // One write for the whole result: a kill part-way must not leave the
    // flowers stored without the level's statistics, or those without the unlock.
    _databaseManager.updateTogether([this] { storeResults(); });
    // The scripted runs account for every flower: the line says when they reached the record.
    const auto& flowers = _levelResultsVO->flowerData;
    platform::RunReport() << "Results stored: level " << _levelResultsVO->level << " flowers "
                          << std::count_if(flowers.begin(), flowers.end(),
                                           [](const FlowerVOPtr& f) { return f != nullptr; });
}

ResultsModel::~ResultsModel() = default;

void ResultsModel::storeResults() {
    const LevelResultsVO& results = *_levelResultsVO;

    // The level's flowers, as the very records the level drew, after every
    // flower stored before.
    auto inventory = _databaseManager.getUserInventory();
    for (const FlowerVOPtr& flower : results.flowerData) {
        if (!flower) continue;
        auto entry = std::make_shared<InventoryVO>();
        entry->flowerData = flower;
        inventory.push_back(entry);
    }
    _databaseManager.updateUserIntenvory(std::move(inventory));

    // The level keeps its best accuracy and its best flow, as a whole number.
    auto history = _databaseManager.getUserLevelHistory();
    for (const LevelHistoryVOPtr& entry : history) {
        if (!entry || entry->level != results.level) continue;
        if (results.accuracyPercentage > entry->accuracy) entry->accuracy = results.accuracyPercentage;
        if (results.flowScore > entry->flow) entry->flow = static_cast<int>(results.flowScore);
        break;
    }
    const int numOpen = static_cast<int>(history.size());
    _databaseManager.updateUserLevelHistory(std::move(history));

    // Only the newest open level opens the next; replaying an older one never
    // does. The flag is left alone otherwise: the level selector clears it.
    if (results.accuracyPercentage > GameModelConsts::LEVEL_UNLOCK_PERCENTAGE_THRESH &&
        numOpen == results.level && numOpen < GameModelConsts::NUM_LEVELS)
        _databaseManager.updateLevelUnlock(true);
}

void ResultsModel::init() {
    transitionIn();
}

void ResultsModel::start() {
    if (!_levelResultsVO) return;
    // One line the scripted runs read: what the level's results were.
    platform::RunReport() << "Results: level " << _levelResultsVO->level << " accuracy "
                          << _levelResultsVO->accuracyPercentage << " streak "
                          << _levelResultsVO->longestStreak << " flow " << _levelResultsVO->flowScore;
    _levelResultsVO->type = ResultsModelEvent::RESULTS_DATA;
    dispatchUpdate(_levelResultsVO);
}

std::string ResultsModel::shareMessage() const {
    const int accuracy = _levelResultsVO ? _levelResultsVO->accuracyPercentage : 0;
    const int level = _levelResultsVO ? _levelResultsVO->level : 0;
    return "I scored " + std::to_string(accuracy) + "% on level " + std::to_string(level) + " in Brisolen! " +
           (AppUtils::isIOS() ? SocialMediaConsts::IOS_STORE_LINK : SocialMediaConsts::ANDROID_STORE_LINK);
}

void ResultsModel::shareResults() {
    // Desktops have no share icon and no sharing service.
    if (!_socialMediaService) return;
    _socialMediaService->shareGenericMessage(SocialMediaConsts::GENERIC_SHARE_SUBJECT, shareMessage(), true,
                                             800, 800);
}

void ResultsModel::transitionOut() {
    // Next stays touchable while the curtain darkens; a second press must not
    // start a second fade and a second close.
    if (_transitioningOut || _closed) return;
    _transitioningOut = true;
    OrvaneModel::transitionOut();
}

std::shared_ptr<OrvaneNextSceneVO> ResultsModel::makeNextScene() const {
    auto next = std::make_shared<OrvaneNextSceneVO>();
    next->type = ResultsModelEvent::NEXT_SCENE;
    // The store follows every level.
    next->controller = std::make_shared<StoreController>();
    next->model = std::make_shared<StoreModel>(_levelResultsVO);
    return next;
}

void ResultsModel::close() {
    if (_closed) return;
    _closed = true;
    OrvaneModel::close();
    dispatchUpdate(makeNextScene());
}

/*
 * Runs the splash's data side: it borrows the ad and share services outside web mode, counts a
 * visit on Start and names the scene that follows. complete() only begins the leaving; close()
 * hands the level selector's controller and model to whoever listens for updates.
 */
#include "splash/model/SplashModel.h"

#include "consts/SocialMediaConsts.h"
#include "framework/consts/QuorvaleConsts.h"
#include "framework/utils/AppUtils.h"
#include "levelSelector/controller/LevelSelectorController.h"
#include "levelSelector/model/LevelSelectorModel.h"
#include "services/ads/AdMobService.h"
#include "services/social/SocialMediaService.h"
#include "splash/model/SplashModelEvent.h"

SplashModel::SplashModel() = default;

SplashModel::~SplashModel() = default;

void SplashModel::init() {
    _databaseManager = std::make_unique<DatabaseManager>();
    // In web mode both service pointers stay null, and showGenericShare() relies on that to do
    // nothing.
    if (!QuorvaleConsts::IS_WEB_MODE()) {
        _adMobService = &AdMobService::getInstance();
        _socialMediaService = &SocialMediaService::getInstance();
        _adMobService->showInterstitial();
    }
}

const std::string& SplashModel::genericShareMessage() {
    return AppUtils::isIOS() ? SocialMediaConsts::GENERIC_SHARE_MESSAGE_IOS
                             : SocialMediaConsts::GENERIC_SHARE_MESSAGE_ANDROID;
}

void SplashModel::showGenericShare() {
    // Desktops have no share icon and no sharing service.
    if (!_socialMediaService) return;
    _socialMediaService->shareGenericMessage(SocialMediaConsts::GENERIC_SHARE_SUBJECT, genericShareMessage(),
                                             true, 800, 800);
}

void SplashModel::complete() {
    if (_completed) return;
    _completed = true;
    // Covers a complete() that comes before init(), when no database manager has been made yet.
    if (!_databaseManager) _databaseManager = std::make_unique<DatabaseManager>();
    _databaseManager->updateNumVisits(_databaseManager->getNumVisits() + 1);
    transitionOut();
}

void SplashModel::close() {
    OrvaneModel::close();
    // SplashController's handler acts on CLOSE alone, so it ignores this NEXT_SCENE update.
    auto next = std::make_shared<OrvaneNextSceneVO>();
    next->type = SplashModelEvent::NEXT_SCENE;
    next->controller = std::make_shared<LevelSelectorController>();
    next->model = std::make_shared<LevelSelectorModel>();
    dispatchUpdate(next);
}

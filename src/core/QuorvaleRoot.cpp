/*
 * Fills in the framework root's start-up hooks for this game: the theme, the alert layer, and the
 * advert, sharing and rating services, which are configured from the constant classes. The first
 * scene depends on the stored visit count: at 0 the benchmark runs first and its completion event
 * leads to the scene, otherwise the scene opens at once.
 */
#include "core/QuorvaleRoot.h"

#include "consts/AdMobConsts.h"
#include "consts/RatingConsts.h"
#include "consts/SocialMediaConsts.h"
#include "core/QuorvaleAlerter.h"
#include "core/QuorvaleTheme.h"
#include "framework/tests/Benchmarker.h"
#include "framework/tests/BenchmarkerVO.h"
#include "platform/app/Random.h"
#include "services/ads/AdMobService.h"
#include "services/rate/RatingService.h"
#include "services/social/SocialMediaService.h"

namespace {

template <class Pool>
const char* drawFrom(const Pool& pool) {
    // Scales the random number to the pool's size and cuts off the fraction: 0.7 with 4 texts
    // gives 2.8, so index 2.
    auto index = static_cast<std::size_t>(platform::randomNumber() * static_cast<double>(pool.size()));
    // A random source is promised to stay below 1; a stray 1 must not read past the pool.
    if (index >= pool.size()) index = pool.size() - 1;
    return pool[index];
}

}  // namespace

QuorvaleRoot::QuorvaleRoot() = default;

QuorvaleRoot::~QuorvaleRoot() = default;

void QuorvaleRoot::init(const OrvaneControllerPtr& controller, const OrvaneModelPtr& model) {
    // The record has to be open before the base init, because startFirstScene reads it; the visit
    // is added only afterwards, so that a first launch is still seen there as 0 visits.
    _db = std::make_unique<DatabaseManager>();
    OrvaneRoot::init(controller, model);
    // Counted at once: a first launch left during its benchmark is still a visit,
    // so the benchmark never runs twice.
    _db->updateNumVisits(DatabaseManager::countedVisit(_db->getNumVisits()));
}

void QuorvaleRoot::initTheme() {
    platform::Theme::setCurrent(std::make_shared<QuorvaleTheme>());
}

void QuorvaleRoot::initAlerter() {
    _alerter = platform::make<QuorvaleAlerter>();
    addChild(_alerter);
}

void QuorvaleRoot::initAds() {
    _adMobService = &AdMobService::getInstance();
    _adMobService->androidInterstitialID = AdMobConsts::INTERSTITIAL_1_ANDROID;
    _adMobService->appleInterstitialID = AdMobConsts::INTERSTITIAL_1_APPLE;
    _adMobService->init(AdMobConsts::BANNER_1_ANDROID, AdMobConsts::BANNER_1_APPLE, false);
}

void QuorvaleRoot::initSocial() {
    _socialMediaService = &SocialMediaService::getInstance();
    _socialMediaService->init(SocialMediaConsts::FACEBOOK_APP_ID, SocialMediaConsts::FACEBOOK_PAGE_ID,
                              SocialMediaConsts::TWITTER_ID);
}

void QuorvaleRoot::initRating() {
    _ratingService = &RatingService::getInstance();
    // One text from each pool, drawn in this order.
    const char* title = drawFrom(RatingConsts::TITLE_ARRAY);
    // Each draw is a statement of its own because C++ leaves the order of evaluating call
    // arguments open; drawn inside the create call, the same random sequence could give different
    // texts.
    const char* message = drawFrom(RatingConsts::MESSAGE_ARRAY);
    const char* rateNow = drawFrom(RatingConsts::RATE_NOW_ARRAY);
    const char* notNow = drawFrom(RatingConsts::NOT_NOW_ARRAY);
    const char* never = drawFrom(RatingConsts::NEVER_AGAIN_ARRAY);
    _ratingService->create(RatingConsts::APPLE_APP_ID, title, message, rateNow, notNow, never, 3, 0, 0, 1);
    _ratingService->onLaunch();
}

void QuorvaleRoot::startFirstScene() {
    if (_db->getNumVisits() == 0) {
        initBenchmarker();
    } else {
        switchScene(_controller, _model);
    }
}

void QuorvaleRoot::onBenchmarkerComplete(platform::Event& event) {
    if (_benchmarker) _benchmarker->removeFromParent();
    // The scene starts even if the event carries no result; nothing is then written to the record.
    if (auto vo = event.dataAs<BenchmarkerVO>()) _db->updateBenchmark(vo->avgTotalDisplayObjects);
    switchScene(_controller, _model);
}

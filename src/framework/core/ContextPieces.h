#pragma once

// The pieces of application state the game keeps in the platform's context
// (platform::AppContext::state<T>()), all listed here and each defined beside
// the code that uses it. Like the platform's own state, every one is dropped
// between tests and made afresh on next use, as at launch.
struct InstalledAdMobService;        // services/ads/AdMobService.cpp: AdMobService::getInstance()
struct InstalledRatingService;       // services/rate/RatingService.cpp: RatingService::getInstance()
struct InstalledSocialMediaService;  // services/social/SocialMediaService.cpp: SocialMediaService::getInstance()
struct SplashSoundPlayer;            // splash/view/SplashView.cpp: what plays the splash's sounds (a test's hook)
struct WebMode;                      // framework/consts/QuorvaleConsts.cpp: QuorvaleConsts::IS_WEB_MODE()
struct ToldVisitsAtMaximum;          // database/DatabaseManager.cpp: the full visit count said once a run
struct SplitCount;                   // game/model/scoreParser/ScoreNoteActionParser.cpp: score actions split so far

#pragma once

// The pieces of application state the game keeps in the platform's context
// (platform::AppContext::state<T>()), all listed here and each defined beside
// the code that uses it. Like the platform's own state, every one is dropped
// between tests and made afresh on next use, as at launch.

// services/: the installed services, AdMobService::getInstance(), ...
struct InstalledAdMobService;
struct InstalledRatingService;
struct InstalledSocialMediaService;
// splash/view/SplashView.cpp: what plays the splash's sounds (a test's hook).
struct SplashSoundPlayer;
// framework/consts/QuorvaleConsts.cpp: QuorvaleConsts::IS_WEB_MODE().
struct WebMode;
// database/DatabaseManager.cpp: that the full visit count was said this run.
struct ToldVisitsAtMaximum;
// game/model/scoreParser/ScoreNoteActionParser.cpp: the score actions split so far.
struct SplitCount;

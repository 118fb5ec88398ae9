#pragma once

#include <memory>

#include "database/DatabaseManager.h"
#include "framework/core/OrvaneModel.h"

class AdMobService;
class SocialMediaService;

// The splash screen's model, the first scene of every launch. It shows at once,
// without a fade-in; on phones and tablets it asks for an interstitial as it
// opens and offers the share sheet. Start counts a visit, fades out and hands
// over to the level selector.
class SplashModel : public OrvaneModel {
public:
    SplashModel();
    ~SplashModel() override;

    void init() override;
    // The system share sheet with the game's message for this platform.
    void showGenericShare();
    // Counts the visit and asks for the fade-out. Only the first call counts:
    // Start stays touchable during the fade, and one press must mean one visit.
    void complete();
    // Drops the model's listeners and announces the level selector.
    void close() override;

    // The share message for the platform: the iOS store link on iOS, else the Android one.
    static const std::string& genericShareMessage();
    bool hasAdMobService() const { return _adMobService != nullptr; }
    bool hasSocialMediaService() const { return _socialMediaService != nullptr; }

private:
    std::unique_ptr<DatabaseManager> _databaseManager;
    // The services are process-wide singletons; the model only borrows them.
    AdMobService* _adMobService = nullptr;
    SocialMediaService* _socialMediaService = nullptr;
    bool _completed = false;
};

using SplashModelPtr = std::shared_ptr<SplashModel>;

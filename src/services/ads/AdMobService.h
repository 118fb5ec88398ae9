#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/events/EventManager.h"
#include "platform/native/AdvertExtension.h"

// Full-screen interstitial adverts (and banners) through the advert extension.
// One instance per process, from getInstance().
class AdMobService {
public:
    // Only getInstance() may construct; any other construction throws
    // std::logic_error("Singleton class.  Use getInstance()").
    AdMobService();
    ~AdMobService();
    AdMobService(const AdMobService&) = delete;
    AdMobService& operator=(const AdMobService&) = delete;

    static AdMobService& getInstance();
    // Test hook: drops the instance, so the next getInstance() makes a fresh one
    // over the extension installed now.
    static void resetForTests();

    void init(const std::string& androidBannerID, const std::string& appleBannerID, bool isTest = false,
              bool preloadInterstitialAds = false);
    // Requests an interstitial; a new one is requested only after the last was dismissed.
    void showInterstitial();
    void showBannerAdTop();
    void showBannerAdBottom();

    // Settings the root assigns before init.
    std::string androidInterstitialID;
    std::string appleInterstitialID;

    bool isInitialised() const { return _initialised; }
    bool isOkayToLoad() const { return _isOkayToLoad; }

private:
    void onAdReceived();
    void onAdDismissed();
    void onAdFailed();
    void showBanner(platform::BannerPosition position);

    std::shared_ptr<platform::AdvertExtension> _extension;
    // The extension's events this service hears, for as long as it lives.
    std::unique_ptr<EventManager> _eventManager = std::make_unique<EventManager>();
    bool _initialised = false;
    bool _isTest = false;
    bool _preload = false;
    bool _isOkayToLoad = false;
    bool _showWhenReceived = false;
};

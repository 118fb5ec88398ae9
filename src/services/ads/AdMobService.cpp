/*
 * Shows full-screen and banner adverts through the platform's advert extension, with the single
 * instance kept in the application context. init has to come first: it prepares the extension,
 * fixes the mode and subscribes to the extension's events. After that showInterstitial either
 * shows an advert loaded ahead or requests one, and the event handlers carry on from there. The
 * flags _isOkayToLoad and _showWhenReceived link the calls to the events that answer them.
 */
#include "services/ads/AdMobService.h"

#include <iostream>
#include <stdexcept>

#include "framework/core/ContextPieces.h"
#include "platform/app/AppContext.h"

// One of the application context's pieces, all listed in framework/core/ContextPieces.h.
struct InstalledAdMobService {
    std::unique_ptr<AdMobService> instance;
};

namespace {
std::unique_ptr<AdMobService>& instanceSlot() {
    return platform::AppContext::current().state<InstalledAdMobService>().instance;
}
// True only while getInstance() runs the constructor, which is how the constructor tells that call
// from any other.
bool constructing = false;
}  // namespace

AdMobService::AdMobService() {
    if (!constructing || instanceSlot()) throw std::logic_error("Singleton class.  Use getInstance()");
    _extension = platform::AdvertExtension::instance();
}

AdMobService::~AdMobService() = default;

AdMobService& AdMobService::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        constructing = true;
        try {
            slot.reset(new AdMobService());
        } catch (...) {
            // Lowered before the rethrow: left true with the slot still empty, it would let a
            // direct construction past the constructor's check.
            constructing = false;
            throw;
        }
        constructing = false;
    }
    return *slot;
}

void AdMobService::resetForTests() {
    instanceSlot().reset();
}

void AdMobService::init(const std::string& androidBannerID, const std::string& appleBannerID, bool isTest,
                        bool preloadInterstitialAds) {
    if (_initialised) return;
    _initialised = true;
    _isTest = isTest;
    _preload = preloadInterstitialAds;
    _isOkayToLoad = true;
    if (!_extension->isSupported()) {
        // Taken back so that a later init can try again and the show methods keep refusing until
        // one succeeds.
        _initialised = false;
        std::cerr << "AdMob not supported on this device\n";
        return;
    }
    _extension->init(androidBannerID, appleBannerID);
    if (_isTest) _extension->enableTestDeviceIDs(_extension->currentDeviceTestIDs());
    // The ids are read here, so they must be set before init for the first advert to be loaded
    // ahead.
    if (_preload && !androidInterstitialID.empty() && !appleInterstitialID.empty()) {
        _extension->loadInterstitial(androidInterstitialID, appleInterstitialID, false);
        _isOkayToLoad = false;
    }
    // A later init is refused above, so these are made once; the service is the
    // extension's listener for as long as it lives and removes them when it goes.
    auto subscribe = [this](const char* type, void (AdMobService::*handler)()) {
        _eventManager->addEventListener(_extension.get(), type,
                                        [this, handler](platform::Event&) { (this->*handler)(); });
    };
    subscribe(platform::AdvertEventType::RECEIVED, &AdMobService::onAdReceived);
    subscribe(platform::AdvertEventType::SCREEN_DISMISSED, &AdMobService::onAdDismissed);
    subscribe(platform::AdvertEventType::FAILED_TO_RECEIVE, &AdMobService::onAdFailed);
}

void AdMobService::showInterstitial() {
    if (!_initialised) {
        std::cerr << "AdMobService is not initialized.  Call init() method first.\n";
        return;
    }
    if (androidInterstitialID.empty() || appleInterstitialID.empty()) {
        std::cerr << "Error: Must set androidInterstitialID and appleInterstitialID\n";
        return;
    }
    // With preloading, a call that comes before the advert is ready is only noted, and
    // onAdReceived shows the advert. The note is a single flag, so three early calls still lead to
    // one showing.
    if (_preload) {
        if (_extension->isInterstitialReady())
            _extension->showPendingInterstitial();
        else
            _showWhenReceived = true;
        return;
    }
    // Without preloading, the first call requests an advert and lowers the flag; a second call
    // before onAdDismissed raises it again only logs.
    if (_isOkayToLoad) {
        _extension->loadInterstitial(androidInterstitialID, appleInterstitialID, true);
        _isOkayToLoad = false;
        return;
    }
    std::cerr << "Interstitial has not been dismissed. Interstitial Load Status: "
              << (_isOkayToLoad ? "true" : "false") << "\n";
}

void AdMobService::showBannerAdTop() {
    showBanner(platform::BannerPosition::Top);
}
void AdMobService::showBannerAdBottom() {
    showBanner(platform::BannerPosition::Bottom);
}

void AdMobService::showBanner(platform::BannerPosition position) {
    if (!_initialised) {
        std::cerr << "AdMobService is not initialized.  Call init() method first.\n";
        return;
    }
    _extension->showSmartBanner(position);
}

void AdMobService::onAdReceived() {
    // An advert loaded ahead stays unshown unless a showInterstitial call is already waiting for
    // it.
    if (!_showWhenReceived) return;
    _showWhenReceived = false;
    _extension->showPendingInterstitial();
}

void AdMobService::onAdDismissed() {
    if (_preload) _extension->loadInterstitial(androidInterstitialID, appleInterstitialID, false);
    _isOkayToLoad = true;
}

void AdMobService::onAdFailed() {
    std::cerr << "Ad failed to load!\n";
}

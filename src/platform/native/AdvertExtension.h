#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/events/EventDispatcher.h"

namespace platform {

// Notices of the advert extension, sent on the frame thread.
namespace AdvertEventType {
inline constexpr const char* RECEIVED = "advertReceived";
inline constexpr const char* SCREEN_DISMISSED = "advertScreenDismissed";
inline constexpr const char* FAILED_TO_RECEIVE = "advertFailedToReceive";
}  // namespace AdvertEventType

enum class BannerPosition { Top, Bottom };

// The phone's native advert extension (interstitials and banners). This base is
// the stand-in of machines without one: it reports "not supported" and does
// nothing. The device's own extension, or a test's double, replaces it.
class AdvertExtension : public EventDispatcher {
public:
    virtual bool isSupported() const { return false; }
    virtual void init(const std::string& androidBannerID, const std::string& iosBannerID);
    // The test-device identifiers of the device the game runs on.
    virtual std::vector<std::string> currentDeviceTestIDs() const { return {}; }
    virtual void enableTestDeviceIDs(const std::vector<std::string>& ids);
    // Starts loading an interstitial; with showWhenLoaded it appears as soon as it has loaded.
    virtual void loadInterstitial(const std::string& androidID, const std::string& iosID,
                                  bool showWhenLoaded);
    virtual bool isInterstitialReady() const { return false; }
    virtual void showPendingInterstitial() {}
    // A smart banner, centred horizontally.
    virtual void showSmartBanner(BannerPosition position);

    static std::shared_ptr<AdvertExtension> instance();
    // Null puts the stand-in back.
    static void setInstance(std::shared_ptr<AdvertExtension> extension);
};

}  // namespace platform

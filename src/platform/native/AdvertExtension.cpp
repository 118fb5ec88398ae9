/*
 * Keeps one advert extension per application context: callers fetch it, and a device's own or a
 * test's replaces the do-nothing default.
 */
#include "platform/native/AdvertExtension.h"

#include "platform/app/AppContext.h"

namespace platform {

// One of the application context's pieces, all listed in platform/app/AppContext.h.
struct InstalledAdvertExtension {
    // Starts filled, so a fetch before any setInstance still gets a usable object.
    std::shared_ptr<AdvertExtension> extension = std::make_shared<AdvertExtension>();
};

namespace {
std::shared_ptr<AdvertExtension>& slot() {
    return AppContext::current().state<InstalledAdvertExtension>().extension;
}
}  // namespace

void AdvertExtension::init(const std::string&, const std::string&) {}
void AdvertExtension::enableTestDeviceIDs(const std::vector<std::string>&) {}
void AdvertExtension::loadInterstitial(const std::string&, const std::string&, bool) {}
void AdvertExtension::showSmartBanner(BannerPosition) {}

std::shared_ptr<AdvertExtension> AdvertExtension::instance() {
    return slot();
}

// Callers still holding the previous extension keep it alive; only later instance() calls see the
// new one.
void AdvertExtension::setInstance(std::shared_ptr<AdvertExtension> extension) {
    slot() = extension ? std::move(extension) : std::make_shared<AdvertExtension>();
}

}  // namespace platform

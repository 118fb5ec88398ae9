/*
 * Keeps one sharing extension per application context and gives the default one its empty
 * requests. Callers fetch the current extension and call it through its virtual methods, so an
 * installed replacement takes over without any change to them.
 */
#include "platform/native/SharingExtension.h"

#include "platform/app/AppContext.h"

namespace platform {

// One of the application context's pieces, all listed in platform/app/AppContext.h.
struct InstalledSharingExtension {
    // Built together with the context's state, so instance() has an object to return before
    // anything is installed.
    std::shared_ptr<SharingExtension> extension = std::make_shared<SharingExtension>();
};

namespace {
std::shared_ptr<SharingExtension>& slot() {
    return AppContext::current().state<InstalledSharingExtension>().extension;
}
}  // namespace

// These bodies send no notice either: code that waits for a finished, cancelled or failed event
// would wait forever here, so ask the support queries first.
void SharingExtension::initFacebook(const std::string&) {}
void SharingExtension::authenticateWithFacebook(const std::vector<std::string>&) {}
void SharingExtension::showFacebookShareDialog(const std::string&, const std::string&, const std::string&,
                                               const std::string&, const std::string&) {}
void SharingExtension::showFacebookGraphDialog(const std::string&, const std::string&, const std::string&,
                                               const std::string&, const std::string&, const std::string&) {}
void SharingExtension::showFacebookRequestDialog(const std::string&, const std::string&) {}
void SharingExtension::postFacebookPhoto(const std::string&, const SharePicture&) {}
void SharingExtension::showFacebookPage(const std::string&) {}
void SharingExtension::showTweetSheet(const std::string&, const SharePicture*) {}
void SharingExtension::showTwitterProfile(const std::string&) {}
void SharingExtension::showMailComposer(const std::string&, const std::string&, const std::string&, bool,
                                        const SharePicture*) {}
void SharingExtension::showShareSheet(const std::string&, const std::string&, bool, const SharePicture*,
                                      double, double) {}

// The caller gets a shared owner, which stays valid even if setInstance swaps the extension
// afterwards.
std::shared_ptr<SharingExtension> SharingExtension::instance() {
    return slot();
}

void SharingExtension::setInstance(std::shared_ptr<SharingExtension> extension) {
    slot() = extension ? std::move(extension) : std::make_shared<SharingExtension>();
}

}  // namespace platform

/*
 * Opens share sheets, Facebook dialogs, tweets and mails through the platform's sharing extension
 * and logs how they end. The constructor fetches the extension and subscribes to the dialogs'
 * outcomes; init then stores the account ids and prepares the extension. Each public method checks
 * that the device offers what it needs before calling the extension, and the variants with and
 * without a picture meet in one private helper. Outcomes arrive later as events and go to the
 * error stream only, so a caller gets no result back.
 */
#include "services/social/SocialMediaService.h"

#include <iostream>
#include <stdexcept>

#include "framework/core/ContextPieces.h"
#include "platform/app/AppContext.h"

// One of the application context's pieces, all listed in framework/core/ContextPieces.h.
struct InstalledSocialMediaService {
    std::unique_ptr<SocialMediaService> instance;
};

namespace {
std::unique_ptr<SocialMediaService>& instanceSlot() {
    return platform::AppContext::current().state<InstalledSocialMediaService>().instance;
}
// Tells the constructor that getInstance() is the one calling. It is a plain variable of this
// file, whereas the instance itself belongs to the application context.
bool constructing = false;

void logLine(const std::string& line) {
    std::cerr << line << "\n";
}

// The text carried by an event, or an empty string when the event has no SharingNotice, so a log
// line can be built either way.
std::string noticeText(platform::Event& event) {
    auto notice = event.dataAs<platform::SharingNotice>();
    return notice ? notice->text : std::string();
}
}  // namespace

SocialMediaService::SocialMediaService() {
    // Refuses a direct construction, and also a second one while the slot is filled. The slot is
    // still empty during the permitted call, because getInstance() fills it only once the
    // constructor has returned.
    if (!constructing || instanceSlot()) throw std::logic_error("Singleton class. Use getInstance() method");
    // Has to come before the listen calls, which attach their handlers to this extension.
    _extension = platform::SharingExtension::instance();

    // Outcomes of the dialogs, whoever opened them. The service lives as long as
    // these subscriptions and removes them when it goes.
    using namespace platform::SharingEventType;
    listen(SHARE_SHEET_FINISHED, [](platform::Event&) { logLine("Composer finished!"); });
    listen(SHARE_SHEET_CANCELLED, [](platform::Event&) { logLine("Facebook composer canceled."); });
    listen(FACEBOOK_DIALOG_CANCELLED, [](platform::Event&) { logLine("The Share Dialog was canceled."); });
    listen(FACEBOOK_DIALOG_FAILED,
           [](platform::Event& e) { logLine("The Share Dialog has failed: " + noticeText(e)); });
    listen(FACEBOOK_DIALOG_FINISHED,
           [](platform::Event& e) { logLine("Successfully posted to Graph dialog: " + noticeText(e)); });
    listen(TWEET_SHEET_FINISHED, [](platform::Event&) { logLine("Twitter dialog finished."); });
    listen(TWEET_SHEET_FAILED, [](platform::Event&) { logLine("Twitter dialog failed."); });
    listen(TWEET_SHEET_CANCELLED, [](platform::Event&) { logLine("Twitter dialog canceled."); });
    listen(MAIL_SENT, [](platform::Event&) { logLine("Mail sent!"); });
    listen(MAIL_SAVED, [](platform::Event&) { logLine("Mail saved."); });
    listen(MAIL_CANCELLED, [](platform::Event&) { logLine("Mail canceled."); });
    listen(MAIL_FAILED, [](platform::Event&) { logLine("Failed sending mail."); });
}

SocialMediaService::~SocialMediaService() = default;

SocialMediaService& SocialMediaService::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        constructing = true;
        try {
            slot.reset(new SocialMediaService());
        } catch (...) {
            // The constructor may throw after the flag was raised; without this reset a later
            // direct construction would be accepted while the slot is empty.
            constructing = false;
            throw;
        }
        constructing = false;
    }
    return *slot;
}

// Destroys the instance together with its subscriptions. References handed out earlier dangle from
// here on, so callers must fetch the service again.
void SocialMediaService::resetForTests() {
    instanceSlot().reset();
}

void SocialMediaService::listen(const char* type, std::function<void(platform::Event&)> handler) {
    _eventManager->addEventListener(_extension.get(), type, std::move(handler));
}

// May be called more than once: each call replaces the ids and prepares the extension again, while
// the login listeners are added only the first time. The ids are stored even where sharing is
// unsupported.
void SocialMediaService::init(const std::string& facebookAppID, const std::string& facebookPageID,
                              const std::string& twitterID) {
    _facebookAppID = facebookAppID;
    _facebookPageID = facebookPageID;
    _twitterID = twitterID;
    if (!_extension->isSupported()) {
        logLine("Sharing only works on mobile!");
        return;
    }
    _extension->prepare();
    // Without this guard a second init would register the four login listeners again.
    if (!_listeningForLogin) {
        // The login notices change nothing in the game; they are heard so the
        // extension has a listener for each.
        using namespace platform::SharingEventType;
        for (const char* type :
             {FACEBOOK_LOGGED_IN, FACEBOOK_LOGGED_OUT, FACEBOOK_LOGIN_CANCELLED, FACEBOOK_LOGIN_FAILED})
            listen(type, [](platform::Event&) {});
        _listeningForLogin = true;
    }
    // Facebook has its own support check, so sheets, tweets and mail can be set up on a device
    // where Facebook is not.
    if (_extension->isFacebookSupported()) _extension->initFacebook(_facebookAppID);
}

void SocialMediaService::shareGenericMessage(const std::string& subject, const std::string& message,
                                             bool isHTML, double popoverX, double popoverY) {
    shareSheet(subject, message, isHTML, nullptr, popoverX, popoverY);
}

void SocialMediaService::shareGenericMessageWithImage(const std::string& subject, const std::string& message,
                                                      bool isHTML, const platform::SharePicture& picture,
                                                      double popoverX, double popoverY) {
    // The address of the caller's picture is passed on, and null stands for no picture; that is
    // how one helper serves both variants.
    shareSheet(subject, message, isHTML, &picture, popoverX, popoverY);
}

void SocialMediaService::shareSheet(const std::string& subject, const std::string& message, bool isHTML,
                                    const platform::SharePicture* picture, double popoverX, double popoverY) {
    // Asks about the share sheet in particular rather than general support, since a supported
    // device may still lack it. The refusal is logged and the caller is not told.
    if (!_extension->isShareSheetAvailable()) {
        logLine("Generic share is not available on this device");
        return;
    }
    _extension->showShareSheet(subject, message, isHTML, picture, popoverX, popoverY);
}

// Requests the public profile permission only. On an unsupported device the call does nothing and,
// unlike the share sheet, logs nothing.
void SocialMediaService::authenticateWithFacebook() {
    if (_extension->isSupported()) _extension->authenticateWithFacebook({"public_profile"});
}

void SocialMediaService::shareOnFacebookWall(const std::string& name, const std::string& caption,
                                             const std::string& description, const std::string& linkURL,
                                             const std::string& imageURL) {
    if (_extension->isSupported())
        _extension->showFacebookShareDialog(name, caption, description, linkURL, imageURL);
}

void SocialMediaService::shareFacebookOpenGraph(const std::string& actionType, const std::string& objectType,
                                                const std::string& title, const std::string& description,
                                                const std::string& url, const std::string& image) {
    // The graph dialog has a stricter condition than the wall dialog above, which needs only
    // general support, so one can be refused where the other opens.
    if (!_extension->canShowFacebookGraphDialog()) {
        logLine("The device needs a newer Facebook app to use this feature.");
        return;
    }
    _extension->showFacebookGraphDialog(actionType, objectType, title, description, url, image);
}

void SocialMediaService::inviteFacebookFriend(const std::string& message, const std::string& title) {
    if (_extension->isSupported()) _extension->showFacebookRequestDialog(message, title);
}

void SocialMediaService::shareFacebookPhoto(const std::string& message,
                                            const platform::SharePicture& picture) {
    if (_extension->isSupported()) _extension->postFacebookPhoto(message, picture);
}

// Opens the page whose id the latest init stored, so init must have run before this is of use.
void SocialMediaService::likeFacebookPage() {
    if (_extension->isSupported()) _extension->showFacebookPage(_facebookPageID);
}

void SocialMediaService::postTweet(const std::string& message) {
    tweet(message, nullptr);
}

void SocialMediaService::postTweetWithImage(const std::string& message,
                                            const platform::SharePicture& picture) {
    tweet(message, &picture);
}

// Shared end of both tweet methods; picture is null for a tweet of text alone. The sheet's outcome
// comes back through the TWEET_SHEET listeners set up in the constructor.
void SocialMediaService::tweet(const std::string& message, const platform::SharePicture* picture) {
    if (!_extension->isTweetSheetAvailable()) {
        logLine("Tweet Sheet is not available");
        return;
    }
    _extension->showTweetSheet(message, picture);
}

// Relies on the id stored by init, as likeFacebookPage does, and shows the profile rather than
// acting on it.
void SocialMediaService::likeOnTwitter() {
    if (_extension->isSupported()) _extension->showTwitterProfile(_twitterID);
}

void SocialMediaService::sendEmail(const std::string& subject, const std::string& toWhom,
                                   const std::string& body, bool isBodyHTML) {
    email(subject, toWhom, body, isBodyHTML, nullptr);
}

void SocialMediaService::sendEmailWithImage(const std::string& subject, const std::string& toWhom,
                                            const std::string& body, bool isBodyHTML,
                                            const platform::SharePicture& picture) {
    email(subject, toWhom, body, isBodyHTML, &picture);
}

// Shared end of both mail methods, with a null picture when there is nothing to attach. It returns
// once the composer has been requested; whether the mail was sent, saved, cancelled or failed is
// learnt only from the MAIL listeners.
void SocialMediaService::email(const std::string& subject, const std::string& toWhom, const std::string& body,
                               bool isBodyHTML, const platform::SharePicture* picture) {
    if (!_extension->isMailComposerAvailable()) {
        logLine("Email is not available on this device");
        return;
    }
    _extension->showMailComposer(subject, toWhom, body, isBodyHTML, picture);
}

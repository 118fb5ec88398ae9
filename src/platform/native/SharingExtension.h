#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/events/EventDispatcher.h"

namespace platform {

// Notices of the sharing extension, sent on the frame thread. The failure and
// the graph notices carry a SharingNotice.
namespace SharingEventType {
inline constexpr const char* FACEBOOK_LOGGED_IN = "facebookLoggedIn";
inline constexpr const char* FACEBOOK_LOGGED_OUT = "facebookLoggedOut";
inline constexpr const char* FACEBOOK_LOGIN_CANCELLED = "facebookLoginCancelled";
inline constexpr const char* FACEBOOK_LOGIN_FAILED = "facebookLoginFailed";
inline constexpr const char* SHARE_SHEET_FINISHED = "shareSheetFinished";
inline constexpr const char* SHARE_SHEET_CANCELLED = "shareSheetCancelled";
inline constexpr const char* FACEBOOK_DIALOG_FINISHED = "facebookDialogFinished";
inline constexpr const char* FACEBOOK_DIALOG_CANCELLED = "facebookDialogCancelled";
inline constexpr const char* FACEBOOK_DIALOG_FAILED = "facebookDialogFailed";
inline constexpr const char* TWEET_SHEET_FINISHED = "tweetSheetFinished";
inline constexpr const char* TWEET_SHEET_FAILED = "tweetSheetFailed";
inline constexpr const char* TWEET_SHEET_CANCELLED = "tweetSheetCancelled";
inline constexpr const char* MAIL_SENT = "mailSent";
inline constexpr const char* MAIL_SAVED = "mailSaved";
inline constexpr const char* MAIL_CANCELLED = "mailCancelled";
inline constexpr const char* MAIL_FAILED = "mailFailed";
}  // namespace SharingEventType

// An error message or the data a dialog returned.
struct SharingNotice : Payload {
    explicit SharingNotice(std::string t = {}) : text(std::move(t)) {}
    std::string text;
};

// A picture to share: premultiplied RGBA pixels.
struct SharePicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// The phone's native sharing extension: the system share sheet, Facebook,
// Twitter and e-mail. This base is the stand-in: nothing is supported or
// available, and every request does nothing.
class SharingExtension : public EventDispatcher {
public:
    virtual bool isSupported() const { return false; }
    // Makes the device's extension instance ready for use.
    virtual void prepare() {}

    virtual bool isFacebookSupported() const { return false; }
    virtual void initFacebook(const std::string& appID);
    virtual void authenticateWithFacebook(const std::vector<std::string>& permissions);
    virtual void showFacebookShareDialog(const std::string& name, const std::string& caption,
                                         const std::string& description, const std::string& linkURL,
                                         const std::string& imageURL);
    virtual bool canShowFacebookGraphDialog() const { return false; }
    virtual void showFacebookGraphDialog(const std::string& actionType, const std::string& objectType,
                                         const std::string& title, const std::string& description,
                                         const std::string& url, const std::string& image);
    virtual void showFacebookRequestDialog(const std::string& message, const std::string& title);
    virtual void postFacebookPhoto(const std::string& message, const SharePicture& picture);
    virtual void showFacebookPage(const std::string& pageID);

    virtual bool isTweetSheetAvailable() const { return false; }
    // picture may be null.
    virtual void showTweetSheet(const std::string& message, const SharePicture* picture);
    virtual void showTwitterProfile(const std::string& twitterID);

    virtual bool isMailComposerAvailable() const { return false; }
    virtual void showMailComposer(const std::string& subject, const std::string& toWhom,
                                  const std::string& body, bool isBodyHTML, const SharePicture* picture);

    virtual bool isShareSheetAvailable() const { return false; }
    // The popover point anchors the sheet on tablets.
    virtual void showShareSheet(const std::string& subject, const std::string& message, bool isHTML,
                                const SharePicture* picture, double popoverX, double popoverY);

    static std::shared_ptr<SharingExtension> instance();
    // Null puts the stand-in back.
    static void setInstance(std::shared_ptr<SharingExtension> extension);
};

}  // namespace platform

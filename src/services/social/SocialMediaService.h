#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/events/EventManager.h"
#include "platform/native/SharingExtension.h"

// The system share sheet, Facebook, Twitter and e-mail through the sharing
// extension. Outcomes of the dialogs are only logged. One instance per process,
// from getInstance().
class SocialMediaService {
public:
    // Only getInstance() may construct; any other construction throws
    // std::logic_error("Singleton class. Use getInstance() method").
    SocialMediaService();
    ~SocialMediaService();
    SocialMediaService(const SocialMediaService&) = delete;
    SocialMediaService& operator=(const SocialMediaService&) = delete;

    static SocialMediaService& getInstance();
    // Test hook: drops the instance, so the next getInstance() makes a fresh one
    // over the extension installed now.
    static void resetForTests();

    void init(const std::string& facebookAppID, const std::string& facebookPageID,
              const std::string& twitterID);

    void shareGenericMessage(const std::string& subject, const std::string& message, bool isHTML,
                             double popoverX, double popoverY);
    void shareGenericMessageWithImage(const std::string& subject, const std::string& message, bool isHTML,
                                      const platform::SharePicture& picture, double popoverX,
                                      double popoverY);

    void authenticateWithFacebook();
    void shareOnFacebookWall(const std::string& name, const std::string& caption,
                             const std::string& description, const std::string& linkURL,
                             const std::string& imageURL);
    void shareFacebookOpenGraph(const std::string& actionType, const std::string& objectType,
                                const std::string& title, const std::string& description,
                                const std::string& url, const std::string& image);
    void inviteFacebookFriend(const std::string& message, const std::string& title);
    void shareFacebookPhoto(const std::string& message, const platform::SharePicture& picture);
    void likeFacebookPage();

    void postTweet(const std::string& message);
    void postTweetWithImage(const std::string& message, const platform::SharePicture& picture);
    void likeOnTwitter();

    void sendEmail(const std::string& subject, const std::string& toWhom, const std::string& body,
                   bool isBodyHTML);
    void sendEmailWithImage(const std::string& subject, const std::string& toWhom, const std::string& body,
                            bool isBodyHTML, const platform::SharePicture& picture);

    const std::string& facebookAppID() const { return _facebookAppID; }
    const std::string& facebookPageID() const { return _facebookPageID; }
    const std::string& twitterID() const { return _twitterID; }

private:
    void listen(const char* type, std::function<void(platform::Event&)> handler);
    void shareSheet(const std::string& subject, const std::string& message, bool isHTML,
                    const platform::SharePicture* picture, double popoverX, double popoverY);
    void tweet(const std::string& message, const platform::SharePicture* picture);
    void email(const std::string& subject, const std::string& toWhom, const std::string& body,
               bool isBodyHTML, const platform::SharePicture* picture);

    std::shared_ptr<platform::SharingExtension> _extension;
    // The extension's events this service hears, for as long as it lives.
    std::unique_ptr<EventManager> _eventManager = std::make_unique<EventManager>();
    bool _listeningForLogin = false;
    std::string _facebookAppID;
    std::string _facebookPageID;
    std::string _twitterID;
};

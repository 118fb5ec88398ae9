/*
 * Answers the capability queries of three phone extensions from public fields and records the
 * commands they receive, so code under test runs without a device. A test sets the fields before
 * the code asks; no command changes them, so a state such as a loaded advert has to be set by
 * hand. The advert and sharing doubles write their commands as text lines into one list each,
 * which keeps the order between different commands. The rating double keeps settings and counters
 * instead, so the order between its different commands is not kept.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/native/AdvertExtension.h"
#include "platform/native/RatingExtension.h"
#include "platform/native/SharingExtension.h"

// Scriptable stand-ins for the phone's extensions: each says what it was asked,
// in order, and a test sends the extension's notices with send().
struct FakeAdvertExtension : platform::AdvertExtension {
    bool supported = true;
    // Stays as the test sets it: neither loading nor showing an interstitial touches it.
    bool ready = false;
    std::vector<std::string> calls;

    bool isSupported() const override { return supported; }
    void init(const std::string& android, const std::string& ios) override {
        calls.push_back("init " + android + " " + ios);
    }
    std::vector<std::string> currentDeviceTestIDs() const override { return {"device-1"}; }
    void enableTestDeviceIDs(const std::vector<std::string>& ids) override {
        // Only the first id is recorded; an empty list leaves "testDevices " with its trailing
        // space.
        calls.push_back("testDevices " + (ids.empty() ? std::string() : ids[0]));
    }
    void loadInterstitial(const std::string& android, const std::string& ios, bool show) override {
        // The show flag picks the leading word: ("a", "b", true) gives "loadAndShow a b", and
        // false gives "load a b".
        calls.push_back(std::string(show ? "loadAndShow " : "load ") + android + " " + ios);
    }
    bool isInterstitialReady() const override { return ready; }
    void showPendingInterstitial() override { calls.push_back("showPending"); }
    void showSmartBanner(platform::BannerPosition position) override {
        calls.push_back(position == platform::BannerPosition::Top ? "banner top" : "banner bottom");
    }
    void send(const char* type) { dispatchEventWith(type); }
};

struct FakeRatingExtension : platform::RatingExtension {
    bool supported = true;
    std::vector<platform::RatingPromptSettings> configured;
    int launches = 0;
    int testModes = 0;

    bool isSupported() const override { return supported; }
    void configure(const platform::RatingPromptSettings& settings) override {
        configured.push_back(settings);
    }
    void applicationLaunched() override { ++launches; }
    void useTestMode() override { ++testModes; }
};

struct FakeSharingExtension : platform::SharingExtension {
    bool supported = true;
    bool facebook = true;
    bool graph = false;
    bool tweetSheet = false;
    bool mail = false;
    bool shareSheet = true;
    std::vector<std::string> calls;

    bool isSupported() const override { return supported; }
    void prepare() override { calls.push_back("prepare"); }
    bool isFacebookSupported() const override { return facebook; }
    void initFacebook(const std::string& id) override { calls.push_back("initFacebook " + id); }
    void authenticateWithFacebook(const std::vector<std::string>& permissions) override {
        // Needs at least one permission, since at(0) throws std::out_of_range on an empty list;
        // later ones are not recorded.
        calls.push_back("authenticate " + permissions.at(0));
    }
    bool canShowFacebookGraphDialog() const override { return graph; }
    void showFacebookPage(const std::string& id) override { calls.push_back("facebookPage " + id); }
    bool isTweetSheetAvailable() const override { return tweetSheet; }
    void showTweetSheet(const std::string& message, const platform::SharePicture* picture) override {
        calls.push_back("tweet " + message + (picture ? " +picture" : ""));
    }
    bool isMailComposerAvailable() const override { return mail; }
    bool isShareSheetAvailable() const override { return shareSheet; }
    void showShareSheet(const std::string& subject, const std::string& message, bool isHTML,
                        const platform::SharePicture* picture, double x, double y) override {
        // Coordinates lose their fraction: subject "Hi", message "Look", plain text, a picture and
        // the point (12.9, 40.2) give "share Hi | Look | text +picture @12,40".
        calls.push_back("share " + subject + " | " + message + (isHTML ? " | html" : " | text") +
                        (picture ? " +picture" : "") + " @" + std::to_string(int(x)) + "," +
                        std::to_string(int(y)));
    }
    void send(const char* type, std::string text = {}) {
        // A notice object goes with the event even when no text is given; its text is then empty.
        dispatchEventWith(type, false, std::make_shared<platform::SharingNotice>(std::move(text)));
    }
};

/*
 * Drives the advert, rating and sharing services through their public calls and checks what
 * reaches the platform extensions behind them. Each fixture installs a fake extension before a
 * test and takes it away afterwards. Calls a service makes come out as text lines or stored
 * settings in the fake, while platform notices travel the other way through the fake's send. What
 * a service prints to stderr is collected by logged and compared word for word. The fake has to be
 * installed before a service's init, because that is when the first extension calls and listeners
 * are expected.
 */
#include <gtest/gtest.h>

#include <set>

#include "consts/AdMobConsts.h"
#include "consts/RatingConsts.h"
#include "consts/SocialMediaConsts.h"
#include "services/ads/AdMobService.h"
#include "services/rate/RatingService.h"
#include "services/social/SocialMediaService.h"
#include "support/NativeDoubles.h"

namespace {

using platform::AdvertEventType::FAILED_TO_RECEIVE;
using platform::AdvertEventType::RECEIVED;
using platform::AdvertEventType::SCREEN_DISMISSED;

// Runs a call and returns the lines it logged.
template <class F>
std::vector<std::string> logged(F&& call) {
    // GoogleTest allows one stderr capture at a time, so calls to logged cannot be nested, and a
    // call that throws would leave the capture running for the next user.
    testing::internal::CaptureStderr();
    call();
    std::string text = testing::internal::GetCapturedStderr();
    std::vector<std::string> lines;
    // Cuts at each newline, so "a\nb\n" gives {"a", "b"} and empty output gives an empty list.
    // Text after the last newline is not returned, which means a message counts only once its line
    // is ended.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

using Lines = std::vector<std::string>;
// Expected once for each request refused while the gate is closed. InterstitialGate counts
// whole-line matches, so a change to the wording, the status at the end included, turns those
// counts to zero.
const std::string GATE_LINE = "Interstitial has not been dismissed. Interstitial Load Status: false";

// GoogleTest builds a new fixture object for each test, so each one starts with its own fake and
// an empty list of recorded calls.
class AdMobServiceTest : public ::testing::Test {
protected:
    void SetUp() override { platform::AdvertExtension::setInstance(fake); }
    // Passing null withdraws the fake, so a later test cannot reach this one's recorder through
    // the platform.
    void TearDown() override { platform::AdvertExtension::setInstance(nullptr); }
    // The root's set-up: interstitial units first, then init with the banner units.
    AdMobService& setUp(bool preload = false) {
        // The unit IDs go in before init because in preload mode init itself loads an interstitial
        // and already needs them.
        auto& ads = AdMobService::getInstance();
        ads.androidInterstitialID = AdMobConsts::INTERSTITIAL_1_ANDROID;
        ads.appleInterstitialID = AdMobConsts::INTERSTITIAL_1_APPLE;
        ads.init(AdMobConsts::BANNER_1_ANDROID, AdMobConsts::BANNER_1_APPLE, false, preload);
        // Drops what init recorded, so a test compares only the calls it causes itself.
        fake->calls.clear();
        return ads;
    }
    // The fake's record of one accepted request. Both platforms' IDs are in it, Android first,
    // whatever device is in use.
    std::string loadAndShow() const {
        return std::string("loadAndShow ") + AdMobConsts::INTERSTITIAL_1_ANDROID + " " +
               AdMobConsts::INTERSTITIAL_1_APPLE;
    }
    // Shared between the fixture and the platform, which lets a test read the calls and send
    // notices after the service has used it. InterstitialGate swaps in a new one for each case.
    std::shared_ptr<FakeAdvertExtension> fake = std::make_shared<FakeAdvertExtension>();
};

TEST_F(AdMobServiceTest, OnlyGetInstanceConstructs) {
    auto& ads = AdMobService::getInstance();
    EXPECT_EQ(&ads, &AdMobService::getInstance());
    // FAIL returns from the test instead of throwing, so the catch below cannot swallow it. Only
    // the constructor's logic_error gets there.
    try {
        AdMobService second;
        FAIL() << "a second instance was made";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Singleton class.  Use getInstance()");
    }
}

TEST_F(AdMobServiceTest, InitSetsUpTheExtensionOnce) {
    auto& ads = AdMobService::getInstance();
    // The third argument asks for test devices and accounts for the second recorded call,
    // "testDevices device-1". The preload test passes false and sees no such line.
    ads.init("bannerA", "bannerI", true);
    ads.init("other", "other", true);
    // Nothing from the second init appears: "other" is absent from the list, and the single
    // RECEIVED listener below shows that the handlers were not registered twice. A doubled
    // listener would handle each notice twice.
    EXPECT_EQ(fake->calls, (Lines{"init bannerA bannerI", "testDevices device-1"}));
    EXPECT_TRUE(ads.isInitialised());
    EXPECT_TRUE(ads.isOkayToLoad());
    EXPECT_EQ(fake->listenerCount(RECEIVED), 1u);
}

TEST_F(AdMobServiceTest, UnsupportedDeviceLogsAndEveryRequestSaysNotInitialised) {
    fake->supported = false;
    auto& ads = AdMobService::getInstance();
    ads.androidInterstitialID = "a";
    ads.appleInterstitialID = "i";
    EXPECT_EQ(logged([&] { ads.init("b", "b"); }), Lines{"AdMob not supported on this device"});
    EXPECT_FALSE(ads.isInitialised());
    // Interstitials and banners share this message, and neither kind of request may touch the
    // extension before init has succeeded.
    const Lines notInitialised{"AdMobService is not initialized.  Call init() method first."};
    EXPECT_EQ(logged([&] { ads.showInterstitial(); }), notInitialised);
    EXPECT_EQ(logged([&] { ads.showBannerAdTop(); }), notInitialised);
    EXPECT_TRUE(fake->calls.empty());
    // A later init tries again.
    fake->supported = true;
    // A failed init must not mark the service as set up. If it did, this call would be ignored
    // like the second one in InitSetsUpTheExtensionOnce, and adverts would stay off.
    ads.init("b", "b");
    EXPECT_TRUE(ads.isInitialised());
}

TEST_F(AdMobServiceTest, RequestsWithoutInterstitialUnitsChangeNothing) {
    auto& ads = AdMobService::getInstance();
    ads.init("b", "b");
    // One ID is not enough; the request is refused unless both are set, whichever platform is
    // running.
    ads.appleInterstitialID = "only one";
    fake->calls.clear();
    EXPECT_EQ(logged([&] { ads.showInterstitial(); }),
              Lines{"Error: Must set androidInterstitialID and appleInterstitialID"});
    EXPECT_TRUE(fake->calls.empty());
    // The refusal must leave the gate open. With no advert on its way there would be no dismissal
    // to open it again, and later requests would be turned away.
    EXPECT_TRUE(ads.isOkayToLoad());
}

TEST_F(AdMobServiceTest, InterstitialGate) {
    // Each case lists its steps, how many requests get through and how many are refused. In the
    // third, the first request goes out, the failure is logged but leaves the gate closed, and the
    // next two requests are refused: 1 shown, 2 gate lines. In the first, the dismissal reopens
    // the gate, so both requests go out: 2 and 0.
    const struct {
        const char* what;
        std::vector<const char*> steps;  // "request" or a notice type
        size_t shown;
        size_t gateLines;
    } cases[] = {
        {"request, dismissal, request", {"request", SCREEN_DISMISSED, "request"}, 2, 0},
        {"request, request", {"request", "request"}, 1, 1},
        {"request, failure, request, request", {"request", FAILED_TO_RECEIVE, "request", "request"}, 1, 2},
        {"received notices do not open the gate", {"request", RECEIVED, "request"}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The gate's state lives in the singleton. The first case ends with a request still
        // outstanding, so without this reset the next case would begin with a closed gate. The new
        // fake is installed before setUp runs init against it.
        AdMobService::resetForTests();
        fake = std::make_shared<FakeAdvertExtension>();
        platform::AdvertExtension::setInstance(fake);
        auto& ads = setUp();
        Lines lines;
        for (const char* step : c.steps) {
            auto out = logged([&] {
                if (std::string(step) == "request")
                    ads.showInterstitial();
                else
                    fake->send(step);
            });
            lines.insert(lines.end(), out.begin(), out.end());
        }
        // Builds as many copies of the one record as were shown, so 2 demands exactly two
        // identical calls and nothing else.
        EXPECT_EQ(fake->calls, Lines(c.shown, loadAndShow()));
        EXPECT_EQ(std::count(lines.begin(), lines.end(), GATE_LINE), long(c.gateLines));
        // Comparing with a std::string makes the count go by the text of the steps and not by
        // their pointers.
        bool failed = std::count(c.steps.begin(), c.steps.end(), std::string(FAILED_TO_RECEIVE)) > 0;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Ad failed to load!"), failed ? 1 : 0);
    }
}

TEST_F(AdMobServiceTest, PreloadModeShowsWhatIsReadyOrWhatArrivesNext) {
    auto& ads = AdMobService::getInstance();
    ads.androidInterstitialID = "a";
    ads.appleInterstitialID = "i";
    // The fourth argument turns preloading on. The load starts inside init, which is why the gate
    // is already closed before anyone has asked for an advert.
    ads.init("b", "b", false, true);
    EXPECT_EQ(fake->calls, (Lines{"init b b", "load a i"}));
    EXPECT_FALSE(ads.isOkayToLoad());

    fake->calls.clear();
    ads.showInterstitial();  // nothing ready yet: shown when it arrives
    EXPECT_TRUE(fake->calls.empty());
    // The first notice meets the waiting request and shows the advert. The second finds no request
    // waiting, so exactly one "showPending" is expected.
    fake->send(RECEIVED);
    fake->send(RECEIVED);
    EXPECT_EQ(fake->calls, Lines{"showPending"});

    fake->calls.clear();
    // Closing an advert starts loading the next one at once, without a request.
    fake->send(SCREEN_DISMISSED);
    EXPECT_EQ(fake->calls, Lines{"load a i"});
    // With an advert ready the request shows it directly: the list gains "showPending" and no
    // further load.
    fake->ready = true;
    ads.showInterstitial();
    EXPECT_EQ(fake->calls, (Lines{"load a i", "showPending"}));
}

TEST_F(AdMobServiceTest, BannersWhenInitialised) {
    auto& ads = setUp();
    ads.showBannerAdTop();
    ads.showBannerAdBottom();
    EXPECT_EQ(fake->calls, (Lines{"banner top", "banner bottom"}));
}

TEST_F(AdMobServiceTest, TheMachinesOwnStandInReportsNotSupported) {
    // Takes out the fixture's fake, so init meets whatever the platform supplies when none is
    // installed.
    platform::AdvertExtension::setInstance(nullptr);
    EXPECT_EQ(logged([] { AdMobService::getInstance().init("b", "b"); }),
              Lines{"AdMob not supported on this device"});
}

// Works like the advert fixture, but its fake keeps each configuration it is given, plus counts of
// launches and test modes.
class RatingServiceTest : public ::testing::Test {
protected:
    void SetUp() override { platform::RatingExtension::setInstance(fake); }
    void TearDown() override { platform::RatingExtension::setInstance(nullptr); }
    std::shared_ptr<FakeRatingExtension> fake = std::make_shared<FakeRatingExtension>();
};

TEST_F(RatingServiceTest, SingletonError) {
    // Makes sure the one instance exists before a second is tried.
    RatingService::getInstance();
    try {
        RatingService second;
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Singleton class.  Use getInstance() method");
    }
}

TEST_F(RatingServiceTest, CreatePutsEveryTextAndThresholdInItsOwnSlot) {
    auto& rating = RatingService::getInstance();
    // The numbers are launches, events, days and cool-down days, in that order. 3, 0, 2 and 1 all
    // differ, so swapping any two of them would fail a check below.
    rating.create(RatingConsts::APPLE_APP_ID, RatingConsts::TITLE_ARRAY[4], RatingConsts::MESSAGE_ARRAY[2],
                  RatingConsts::RATE_NOW_ARRAY[1], RatingConsts::NOT_NOW_ARRAY[0],
                  RatingConsts::NEVER_AGAIN_ARRAY[6], 3, 0, 2, 1);
    // A second create is passed on too, unlike a second advert init, so two configurations are
    // expected. Leaving out the numbers gives 3, 0, 0 and 3.
    rating.create("id", "t", "m", "r", "n", "x");  // the defaults
    rating.onLaunch();
    ASSERT_EQ(fake->configured.size(), 2u);
    const auto& s = fake->configured[0];
    EXPECT_EQ(s.appID, RatingConsts::APPLE_APP_ID);
    EXPECT_EQ(s.title, "Fill me with rate");
    EXPECT_EQ(s.message, "Rate me.  Rate me, my friend");
    EXPECT_EQ(s.rateNowText, "I will rate!");
    EXPECT_EQ(s.notNowText, "Not now.  Why not?");
    EXPECT_EQ(s.neverText, "Nope. I prefer to take and not give.");
    EXPECT_EQ(s.minLaunchesTillPrompt, 3);
    EXPECT_EQ(s.minEventsTillPrompt, 0);
    EXPECT_EQ(s.minDaysTillPrompt, 2);
    EXPECT_EQ(s.coolDownDaysTillPrompt, 1);
    const auto& d = fake->configured[1];
    EXPECT_EQ((std::vector<int>{d.minLaunchesTillPrompt, d.minEventsTillPrompt, d.minDaysTillPrompt,
                                d.coolDownDaysTillPrompt}),
              (std::vector<int>{3, 0, 0, 3}));
    EXPECT_EQ(fake->launches, 1);
}

TEST_F(RatingServiceTest, UnsupportedDoesNothing) {
    fake->supported = false;
    auto& rating = RatingService::getInstance();
    auto lines = logged([&] {
        rating.create("id", "t", "m", "r", "n", "x");
        rating.onLaunch();
        rating.useTestMode();
    });
    // Lack of support is silent here, whereas the advert and sharing services log a line for it.
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(fake->configured.empty());
    EXPECT_EQ(fake->launches + fake->testModes, 0);
}

TEST(RatingConstsTest, PoolsHoldDistinctTexts) {
    // Equal texts collapse in the set, so its size falls below the pool's when a text is repeated.
    auto distinct = [](const auto& pool) { return std::set<std::string>(pool.begin(), pool.end()).size(); };
    // The sizes multiply to 6 * 4 * 5 * 4 * 7 = 3360. One repeated text in the last pool would
    // give 6 in place of 7 and 2880 in all. The unsigned 6u keeps both sides of the comparison
    // unsigned.
    EXPECT_EQ(distinct(RatingConsts::TITLE_ARRAY) * distinct(RatingConsts::MESSAGE_ARRAY) *
                  distinct(RatingConsts::RATE_NOW_ARRAY) * distinct(RatingConsts::NOT_NOW_ARRAY) *
                  distinct(RatingConsts::NEVER_AGAIN_ARRAY),
              6u * 4 * 5 * 4 * 7);
    EXPECT_STREQ(RatingConsts::MESSAGE_ARRAY[0], "I've eaten ramen for 10 days.  Please rate. :(");
    EXPECT_STREQ(RatingConsts::RATE_NOW_ARRAY[2], "I love to judge.  Let's rate this biz!");
}

class SocialMediaServiceTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SharingExtension::setInstance(fake); }
    void TearDown() override { platform::SharingExtension::setInstance(nullptr); }
    std::shared_ptr<FakeSharingExtension> fake = std::make_shared<FakeSharingExtension>();
};

TEST_F(SocialMediaServiceTest, SingletonError) {
    SocialMediaService::getInstance();
    try {
        SocialMediaService second;
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Singleton class. Use getInstance() method");
    }
}

TEST_F(SocialMediaServiceTest, InitPreparesTheExtensionAndFacebook) {
    auto& social = SocialMediaService::getInstance();
    social.init(SocialMediaConsts::FACEBOOK_APP_ID, SocialMediaConsts::FACEBOOK_PAGE_ID,
                SocialMediaConsts::TWITTER_ID);
    // The extension is prepared before Facebook is started on it, and the order of the list checks
    // that.
    EXPECT_EQ(fake->calls,
              (Lines{"prepare", std::string("initFacebook ") + SocialMediaConsts::FACEBOOK_APP_ID}));
    EXPECT_EQ(fake->listenerCount(platform::SharingEventType::FACEBOOK_LOGIN_FAILED), 1u);
    EXPECT_EQ(social.facebookPageID(), "addLater");
    // The page ID given to init is kept by the service and used here without being passed again.
    social.likeFacebookPage();
    EXPECT_EQ(fake->calls.back(), "facebookPage addLater");
}

TEST_F(SocialMediaServiceTest, UnsupportedDeviceSaysSharingIsForPhones) {
    fake->supported = false;
    auto& social = SocialMediaService::getInstance();
    EXPECT_EQ(logged([&] { social.init("app", "addLater", "addLater"); }),
              Lines{"Sharing only works on mobile!"});
    EXPECT_TRUE(fake->calls.empty());
}

TEST_F(SocialMediaServiceTest, TheSplashShareTextsAndTheShareSheet) {
    EXPECT_STREQ(SocialMediaConsts::GENERIC_SHARE_SUBJECT, "Check out Brisolen!");
    EXPECT_EQ(SocialMediaConsts::GENERIC_SHARE_MESSAGE_IOS,
              std::string("This game rocks!  Get into the flow! ") + SocialMediaConsts::IOS_STORE_LINK);
    EXPECT_EQ(SocialMediaConsts::GENERIC_SHARE_MESSAGE_ANDROID,
              std::string("This game rocks!  Get into the flow! ") + SocialMediaConsts::ANDROID_STORE_LINK);

    auto& social = SocialMediaService::getInstance();
    // The last three arguments can be traced in the record: true becomes "html" and the two
    // numbers become "@800,800".
    social.shareGenericMessage(SocialMediaConsts::GENERIC_SHARE_SUBJECT,
                               SocialMediaConsts::GENERIC_SHARE_MESSAGE_IOS, true, 800, 800);
    EXPECT_EQ(fake->calls, Lines{std::string("share Check out Brisolen! | ") +
                                 SocialMediaConsts::GENERIC_SHARE_MESSAGE_IOS + " | html @800,800"});
    using namespace platform::SharingEventType;
    EXPECT_EQ(logged([&] { fake->send(SHARE_SHEET_FINISHED); }), Lines{"Composer finished!"});
    EXPECT_EQ(logged([&] { fake->send(SHARE_SHEET_CANCELLED); }), Lines{"Facebook composer canceled."});

    // Both share calls, with and without a picture, must check for the sheet first and stop there,
    // so the empty picture in the second is never handed on.
    fake->shareSheet = false;
    fake->calls.clear();
    EXPECT_EQ(logged([&] { social.shareGenericMessage("s", "m", true, 800, 800); }),
              Lines{"Generic share is not available on this device"});
    EXPECT_EQ(logged([&] { social.shareGenericMessageWithImage("s", "m", true, {}, 0, 0); }),
              Lines{"Generic share is not available on this device"});
    EXPECT_TRUE(fake->calls.empty());
}

TEST_F(SocialMediaServiceTest, UnavailableDialogsAndOutcomesAreOnlyLogged) {
    auto& social = SocialMediaService::getInstance();
    platform::SharePicture picture;
    // Each row pairs an action, either a service call or a notice sent by the fake, with the exact
    // lines it should log. Notices that carry data, such as "no network", have it appended to the
    // message.
    const struct {
        std::function<void()> call;
        Lines lines;
    } cases[] = {
        {[&] { social.shareFacebookOpenGraph("a", "o", "t", "d", "u", "i"); },
         {"The device needs a newer Facebook app to use this feature."}},
        {[&] { social.postTweet("hi"); }, {"Tweet Sheet is not available"}},
        {[&] { social.postTweetWithImage("hi", picture); }, {"Tweet Sheet is not available"}},
        {[&] { social.sendEmail("s", "to", "b", false); }, {"Email is not available on this device"}},
        {[&] { social.sendEmailWithImage("s", "to", "b", true, picture); },
         {"Email is not available on this device"}},
        {[&] { fake->send(platform::SharingEventType::FACEBOOK_DIALOG_CANCELLED); },
         {"The Share Dialog was canceled."}},
        {[&] { fake->send(platform::SharingEventType::FACEBOOK_DIALOG_FAILED, "no network"); },
         {"The Share Dialog has failed: no network"}},
        {[&] { fake->send(platform::SharingEventType::FACEBOOK_DIALOG_FINISHED, "post 12"); },
         {"Successfully posted to Graph dialog: post 12"}},
        {[&] { fake->send(platform::SharingEventType::TWEET_SHEET_FINISHED); }, {"Twitter dialog finished."}},
        {[&] { fake->send(platform::SharingEventType::TWEET_SHEET_FAILED); }, {"Twitter dialog failed."}},
        {[&] { fake->send(platform::SharingEventType::TWEET_SHEET_CANCELLED); },
         {"Twitter dialog canceled."}},
        {[&] { fake->send(platform::SharingEventType::MAIL_SENT); }, {"Mail sent!"}},
        {[&] { fake->send(platform::SharingEventType::MAIL_SAVED); }, {"Mail saved."}},
        {[&] { fake->send(platform::SharingEventType::MAIL_CANCELLED); }, {"Mail canceled."}},
        {[&] { fake->send(platform::SharingEventType::MAIL_FAILED); }, {"Failed sending mail."}},
        {[&] { social.authenticateWithFacebook(); }, {}},
    };
    // The rows share one service and one fake, so the list checked next covers all of them. Only
    // authentication, which logs nothing, gets through to the extension.
    for (const auto& c : cases) EXPECT_EQ(logged(c.call), c.lines);
    EXPECT_EQ(fake->calls, Lines{"authenticate public_profile"});

    // The fake starts without a tweet sheet, which is why the rows above were refused. The same
    // call now goes through with its picture.
    fake->tweetSheet = true;
    social.postTweetWithImage("hi", picture);
    EXPECT_EQ(fake->calls.back(), "tweet hi +picture");
}

TEST_F(SocialMediaServiceTest, ReplacingTheServiceLeavesNoListenerBehind) {
    SocialMediaService::getInstance().init("app", "p", "t");
    // The extension outlives the service. A listener left on it could call into a service that is
    // gone, or log each notice twice once a new one has registered.
    SocialMediaService::resetForTests();
    EXPECT_FALSE(fake->hasEventListener(platform::SharingEventType::MAIL_SENT));
    EXPECT_FALSE(fake->hasEventListener(platform::SharingEventType::FACEBOOK_LOGGED_IN));
    EXPECT_TRUE(logged([&] { fake->send(platform::SharingEventType::MAIL_SENT); }).empty());
}

}  // namespace

/*
 * Runs the whole results scene on a stage with real rendering and checks its layout, timing,
 * teardown and pictures. A test picks a screen with useScreen() if it wants another than the
 * desktop, seeds the record, makes the results and calls startResults(), which switches the test
 * root to the scene, puts it on the stage and keeps its model and view. run() then moves time on
 * frame by frame, which carries the entrance, the star fill and the flowers' growth forward. The
 * record must be seeded before the results are made, since the generated flowers depend on its
 * upgrades. Much of the state is process-wide (environment, theme, perspective, services, tweens),
 * so SetUp, useScreen() and TearDown replace and restore it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "assets/QuorvaleAssets2x.h"
#include "consts/AdMobConsts.h"
#include "core/QuorvaleTheme.h"
#include "database/DatabaseManager.h"
#include "framework/consts/QuorvaleConsts.h"
#include "framework/core/TestSceneRoot.h"
#include "framework/ui/Backgrounder.h"
#include "framework/utils/ImageUtils.h"
#include "game/model/gardenModel/GardenModel.h"
#include "game/view/animatedElements/garden/Flower.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/Environment.h"
#include "platform/app/Random.h"
#include "platform/display/Button.h"
#include "platform/display/Perspective.h"
#include "platform/display/Stage.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/support/GLTestSupport.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextButton.h"
#include "platform/ui/Theme.h"
#include "results/controller/ResultsController.h"
#include "results/model/ResultsModel.h"
#include "results/view/ResultsView.h"
#include "services/ads/AdMobService.h"
#include "services/social/SocialMediaService.h"
#include "store/model/StoreModel.h"
#include "store/model/vo/UpgradeHistoryVO.h"
#include "store/view/StoreView.h"
#include "support/GameAtlases.h"
#include "support/NativeDoubles.h"
#include "support/Snapshot.h"
#include "support/StoreSandbox.h"

namespace {

using Lines = std::vector<std::string>;

// The two screens the results are looked at on: the desktop stage, and the
// logical stage of a 960 x 640 iPhone (factor 2, 480 x 320 points).
struct Screen {
    const char* name;
    // In points, not pixels: the layout checks work in points, and screenshots are scaled up by
    // FACTOR.
    int width, height;
    const char* os;
    const char* manufacturer;
    // Switches web mode on, which leaves the results without adverts and without a share icon.
    bool desktop;
};
const Screen DESKTOP{"desktop", 512, 384, "Linux 6.1", "Linux", true};
const Screen PHONE{"phone-960x640-ios", 480, 320, "iPhone OS 16.0", "iOS", false};
// Used for both screens, so the desktop's 512 x 384 points are drawn as 1024 x 768 pixels.
constexpr int FACTOR = 2;

// The results scene as the game model hands it to the root: its own record,
// the generated 2x atlases, the game's theme, a stage of the screen's size,
// the phone's extensions as doubles and seeded flower shapes.
class ResultsViewTest : public StoreSandbox {
protected:
    void SetUp() override {
        StoreSandbox::SetUp();
        // Atlases and screenshots need a GL context, so this is checked before any texture is
        // loaded.
        ASSERT_NE(gltest::context(), nullptr);
        // One atlas file stands for the whole generated set. A machine without the assets skips
        // these tests instead of failing them.
        if (!std::filesystem::exists(Assets::MANAGER.root() / "atlases/Quorvale_2x_1.png"))
            GTEST_SKIP() << "no generated assets in " << Assets::MANAGER.root();
        auto& env = platform::Environment::current();
        env.contentScaleFactor = FACTOR;
        testsupport::useGameAtlases(FACTOR);
        // Has to be read before the next line replaces the theme, or TearDown would have nothing
        // to go back to.
        savedTheme_ = platform::Theme::current();
        platform::Theme::setCurrent(std::make_shared<QuorvaleTheme>());
        platform::AdvertExtension::setInstance(ads_);
        platform::SharingExtension::setInstance(sharing_);
        // The lambda shares ownership of the engine, so the sequence runs on from draw to draw and
        // outlives this function. The fixed seed gives each test the same sequence and so
        // repeatable flower shapes.
        auto engine = std::make_shared<std::mt19937>(4711);
        platform::setRandomSource([engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); });
        // Tests start on the desktop. One that needs the phone calls useScreen() again and gets a
        // fresh stage.
        useScreen(DESKTOP);
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped early, at the missing context or the skip. No
        // stage or saved theme exists then, hence the null checks here and below.
        if (stage_) stage_->removeChildren(0, -1, true);
        platform::setRandomSource({});
        platform::AdvertExtension::setInstance(nullptr);
        platform::SharingExtension::setInstance(nullptr);
        if (savedTheme_) platform::Theme::setCurrent(savedTheme_);
        QuorvaleConsts::setWebModeForTests(std::nullopt);
        // Puts back the whole environment at once: scale factor, os, manufacturer and stage.
        platform::Environment::current() = savedEnvironment_;
        StoreSandbox::TearDown();
    }

    void useScreen(const Screen& screen) {
        auto& env = platform::Environment::current();
        env.os = screen.os;
        env.manufacturer = screen.manufacturer;
        QuorvaleConsts::setWebModeForTests(screen.desktop);
        // The previous screen's scene is taken off its stage before that stage is replaced, which
        // matters to the tests that loop over both screens.
        if (stage_) stage_->removeChildren(0, -1, true);
        stage_ = platform::make<platform::Stage>(screen.width, screen.height);
        env.stage = stage_;
        // The perspective is process-wide and fitted to one stage size, so it has to change
        // together with the stage.
        platform::Perspective::setCurrent(platform::Perspective::forStage(screen.width, screen.height));
        screen_ = screen;
        // Both services are singletons. Without a reset, the second screen would go on with the
        // instance set up for the first one's platform.
        AdMobService::resetForTests();
        SocialMediaService::resetForTests();
        // The root's set-up of the advert service on phones and tablets.
        if (!screen.desktop) {
            auto& ads = AdMobService::getInstance();
            ads.androidInterstitialID = AdMobConsts::INTERSTITIAL_1_ANDROID;
            ads.appleInterstitialID = AdMobConsts::INTERSTITIAL_1_APPLE;
            ads.init(AdMobConsts::BANNER_1_ANDROID, AdMobConsts::BANNER_1_APPLE);
        }
        // Drops what the set-up itself called, so a test that reads the list sees the calls of the
        // results scene.
        ads_->calls.clear();
    }

    // A record with levels 1 .. numOpen open and the upgrades a player of a
    // few levels has bought, so the flowers carry several rows and layers.
    static void seedRecord(int numOpen) {
        // Call this before results(): the garden makes its flowers under the upgrades found in the
        // record. Calling it again replaces the history, so a loop can seed each round afresh.
        DatabaseManager db;
        std::vector<LevelHistoryVOPtr> history;
        for (int level = 1; level <= numOpen; ++level) {
            auto entry = std::make_shared<LevelHistoryVO>();
            entry->level = level;
            entry->isLocked = false;
            history.push_back(entry);
        }
        db.updateUserLevelHistory(history);
        std::vector<UpgradeHistoryVOPtr> upgrades;
        // Changing these levels can change the number of petal rows, and the timing test expects
        // exactly 3 on a grown flower.
        for (auto [kind, level] : {std::pair{"Seed", 4}, std::pair{"Rain", 3}}) {
            auto upgrade = std::make_shared<UpgradeHistoryVO>();
            upgrade->upgradeType = kind;
            upgrade->level = level;
            upgrades.push_back(upgrade);
        }
        db.updateUserUpgrades(upgrades);
    }
    // A level's results with its flowers as the garden invents them.
    static LevelResultsVOPtr results(int level, int accuracy, int streak, double flow) {
        auto vo = std::make_shared<LevelResultsVO>();
        vo->level = level;
        vo->accuracyPercentage = accuracy;
        vo->longestStreak = streak;
        vo->flowScore = flow;
        auto garden = std::make_shared<GardenModel>(std::make_shared<platform::EventDispatcher>(),
                                                    ImageUtils::appWidth());
        vo->flowerData = garden->generateFlowerVOVect(level);
        garden->close();
        // The results are put together by hand instead of by a played level, so the accuracy is
        // copied to the flowers here.
        for (const auto& flower : vo->flowerData) flower->accuracy = accuracy;
        return vo;
    }

    void startResults(const LevelResultsVOPtr& vo) {
        // Building and starting the model prints its lines during the switch. They are kept for
        // the layout test and stay out of the test output.
        testing::internal::CaptureStdout();
        root_.switchScene(std::make_shared<ResultsController>(), std::make_shared<ResultsModel>(vo));
        resultsLine_ = testing::internal::GetCapturedStdout();
        stage_->addChild(root_.sceneContainer()->sharedFromThis());
        model_ = std::dynamic_pointer_cast<ResultsModel>(root_.currentModel());
        // The view is the scene container's first child. model_ and view_ are owning pointers, so
        // a test that checks whether the scene was freed has to reset both first.
        view_ =
            std::dynamic_pointer_cast<ResultsView>(root_.sceneContainer()->getChildAt(0)->sharedFromThis());
        ASSERT_TRUE(model_ && view_);
    }
    // Frames as the runtime runs them: the frame event, then the scheduler.
    void run(double seconds) {
        // Time is rounded to whole frames with a minimum of one: 1.45 s is 87 frames, and 0.001 s,
        // which rounds to 0, still runs one.
        const int frames = std::max(1, static_cast<int>(std::lround(seconds * 60)));
        for (int i = 0; i < frames; ++i) {
            stage_->advanceTime(1.0 / 60);
            platform::Juggler::main().advanceTime(1.0 / 60);
        }
    }
    static void press(platform::TextButton& button) {
        button.press();
        button.release(true);
    }
    // The stage drawn at the content scale and written under test-output.
    testsupport::RgbaImage screenshot(const std::string& name) {
        // Screen and name make up the file name, as in results-desktop-one-flower-grown.png. Two
        // pictures of one screen need different names, or the later one replaces the earlier.
        return testsupport::snapshot(
            *stage_, {static_cast<double>(screen_.width), static_cast<double>(screen_.height), FACTOR},
            "results-" + std::string(screen_.name) + "-" + name + ".png");
    }
    static gltest::Rgba pixelAt(const testsupport::RgbaImage& px, double xPt, double yPt) {
        return px.atPoint(xPt, yPt);
    }
    // Scale of the layout against a 512 x 384 design, taken from the tighter side. The desktop
    // gives 1; the phone gives the smaller of 480 / 512 = 0.9375 and 320 / 384 = 0.833, so a
    // padding of 40 becomes about 33.3 points there.
    double multiResolutionScale() const { return std::min(screen_.width / 512.0, screen_.height / 384.0); }

    // Copied when the fixture is constructed, which is before SetUp changes the environment.
    platform::Environment savedEnvironment_ = platform::Environment::current();
    std::shared_ptr<platform::Theme> savedTheme_;
    std::shared_ptr<platform::Stage> stage_;
    Screen screen_ = DESKTOP;
    std::shared_ptr<FakeAdvertExtension> ads_ = std::make_shared<FakeAdvertExtension>();
    std::shared_ptr<FakeSharingExtension> sharing_ = std::make_shared<FakeSharingExtension>();
    // Declared ahead of root_, which is built from it and writes its events into it. The order of
    // these two members must stay.
    Journal journal_;
    TestSceneRoot root_{journal_};
    std::shared_ptr<ResultsModel> model_;
    std::shared_ptr<ResultsView> view_;
    std::string resultsLine_;
};

// The flow is cut down to whole sixths of ten, then to a whole percentage. 5.5 holds 3.3 sixths,
// so 3 count and give 50; 9.99 holds 5.99, so 5 count and give 83. 1.6 does not reach the first
// sixth and is raised from 0 to 1, while 12 is held at 100.
TEST_F(ResultsViewTest, StarFillIsWholeSixthsOfTheFlowScoreKeptWithinOneToAHundred) {
    const struct {
        double flow;
        int percent;
    } cases[] = {{0, 1},    {1.0, 1},  {1.6, 1},  {1.7, 16},  {3.4, 33}, {5.0, 50},
                 {5.5, 50}, {6.7, 66}, {8.4, 83}, {9.99, 83}, {10, 100}, {12, 100}};
    for (const auto& c : cases) EXPECT_EQ(ResultsView::starFillPercent(c.flow), c.percent) << c.flow;
}

// A flower wider than the stand is first fitted to it and then reduced: 240 on a stand of 120
// gives 120 / 240 * 0.85 = 0.425. A width of 0 counts as narrow, so nothing is divided by it.
TEST_F(ResultsViewTest, AFlowerWiderThanItsStandTakesPointEightFiveOfTheStandNarrowerOnesOfThemselves) {
    const struct {
        double finalWidth, standWidth, scale;
    } cases[] = {
        {60, 120, 0.85},
        {120.9, 120, 0.85},  // the width counts in whole points: 120 is not wider
        {121, 120, 120.0 / 121 * 0.85},
        {240, 120, 0.425},
        {0, 120, 0.85},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ResultsView::flowerScale(c.finalWidth, c.standWidth), c.scale) << c.finalWidth;

    // On the screen: a level of one wide flower and one narrow one.
    seedRecord(3);
    auto vo = results(3, 80, 10, 5);
    // Petal sizes are forced far to either side of the stand's width, so the random shapes cannot
    // decide which case applies. This has to happen before startResults(), where the view builds
    // its flowers from these records.
    vo->flowerData[0]->petalVO->height = 300;
    vo->flowerData[0]->petalVO->width = 80;
    vo->flowerData[1]->petalVO->height = 20;
    vo->flowerData[1]->petalVO->width = 8;
    startResults(vo);
    auto flowers = view_->flowers();
    ASSERT_EQ(flowers.size(), 2u);
    const double standWidth = view_->trophyStandOne()->width();
    // The wide one shrinks to 0.85 of the stand (to within its whole-point width)...
    EXPECT_LT(flowers[0]->scaleX(), 0.5);
    // finalWidth() includes the flower's scale here, unlike the width given to flowerScale(). The
    // scale was worked out from a width without its fraction, which is less than a point;
    // multiplied by a scale of at most 0.85, the error stays under 0.85.
    EXPECT_NEAR(flowers[0]->finalWidth(), 0.85 * standWidth, 0.85);
    // ...the narrow one to 0.85 of itself.
    EXPECT_DOUBLE_EQ(flowers[1]->scaleX(), 0.85);
    EXPECT_LT(flowers[1]->finalWidth(), 0.85 * standWidth);
}

TEST_F(ResultsViewTest, LaysOutTheTextsStarsStandsAndButtonsOnDesktopAndPhone) {
    for (const Screen& screen : {DESKTOP, PHONE}) {
        SCOPED_TRACE(screen.name);
        useScreen(screen);
        seedRecord(3);
        startResults(results(3, 91, 27, 5.5));
        const double m = multiResolutionScale();
        const double W = screen.width, H = screen.height;
        EXPECT_EQ(resultsLine_,
                  "Results stored: level 3 flowers 2\nResults: level 3 accuracy 91 streak 27 flow 5.5\n");
        // The fade-in has to be the first thing the root hears. This relies on the journal being
        // cleared at the end of each round.
        EXPECT_EQ(journal_.front(), "root:transitionIn");
        // Positions are read at rest: the texts and stars start higher up and transparent, and 3 s
        // outlasts their entrance.
        run(3);

        auto* backdrop = dynamic_cast<Backgrounder*>(view_->getChildAt(0));
        ASSERT_NE(backdrop, nullptr);
        EXPECT_EQ(backdrop->bgColor(), 0xD05E7Eu);

        // Paddings are in design points and are multiplied by m below, so the flow's 160 comes to
        // about 133.3 on the phone.
        const struct {
            platform::Label& label;
            std::string text;
            double padding;
        } texts[] = {{*view_->accuracyLabel(), "Accuracy: 91%", 40},
                     {*view_->longestStreakLabel(), "Longest Streak: 27", 100},
                     {*view_->flowLabel(), "Flow: ", 160}};
        for (const auto& t : texts) {
            EXPECT_EQ(t.label.text(), t.text);
            EXPECT_EQ(t.label.styleName(), "extraLargeLabelLightText");
            EXPECT_EQ(t.label.alpha(), 1);
            EXPECT_DOUBLE_EQ(t.label.y(), t.padding * m);
        }
        // "Flow: " and the stars share a line about the middle.
        auto& bar = *view_->starBar();
        auto& flow = *view_->flowLabel();
        EXPECT_DOUBLE_EQ(view_->accuracyLabel()->x(), W / 2 - view_->accuracyLabel()->width() / 2);
        EXPECT_DOUBLE_EQ(flow.x(), W / 2 - flow.width() / 2 - bar.width() / 2);
        // The two halves of the bar's width cancel out, which puts its left edge 35 points left of
        // the middle whatever its width. The 35 is the same on both screens, as m does not apply
        // to it.
        EXPECT_DOUBLE_EQ(bar.x(), W / 2 - bar.width() / 2 + bar.width() / 2 - 35);
        // Here 160 * m is the bar's middle, whereas for the labels the padding gives the top edge.
        EXPECT_DOUBLE_EQ(bar.y(), 160 * m - bar.height() / 2);
        EXPECT_EQ(bar.alpha(), 1);
        EXPECT_EQ(bar.numStars(), 3);
        EXPECT_EQ(bar.padding(), 4);
        EXPECT_EQ(bar.baseStarTexture(), Assets::MANAGER.getTexture("starBase"));
        EXPECT_EQ(bar.fillStarTexture(), Assets::MANAGER.getTexture("starFill"));
        // A flow of 5.5 fills half the bar: the middle of the second star.
        const double star = bar.baseRow()->getChildAt(0)->width();
        // Up to the middle of the second star lie one star, the gap of 4 and half a star, together
        // 1.5 * star + 4.
        EXPECT_NEAR(bar.fillEdge(), 1.5 * star + 4, 1);

        // Two stands either side of the middle, the first flower on the left.
        auto& one = *view_->trophyStandOne();
        auto& two = *view_->trophyStandTwo();
        EXPECT_NEAR(one.width(), 120 + 4 * std::cos(0.785), 0.5);
        EXPECT_DOUBLE_EQ(one.y(), H - one.height() - 30 * m);
        // Each stand is moved from the centred position by its width / 1.5. The left edges are
        // then 4/3 of a width apart, which leaves a gap of a third of a stand between the two.
        EXPECT_DOUBLE_EQ(one.x(), W / 2 - one.width() / 2 - one.width() / 1.5);
        EXPECT_DOUBLE_EQ(two.x(), W / 2 - two.width() / 2 + two.width() / 1.5);
        EXPECT_TRUE(two.visible());
        auto flowers = view_->flowers();
        ASSERT_EQ(flowers.size(), 2u);
        // A flower's origin belongs on the centre of its stand, so these are the stand's position
        // plus half its size and not a corner.
        EXPECT_DOUBLE_EQ(flowers[0]->x(), one.x() + one.width() / 2);
        EXPECT_DOUBLE_EQ(flowers[0]->y(), one.y() + one.height() / 2);
        EXPECT_DOUBLE_EQ(flowers[1]->x(), two.x() + two.width() / 2);
        // Pointer equality: the left flower shows the first record of the results itself.
        EXPECT_EQ(flowers[0]->flowerVO(), model_->levelResultsVO()->flowerData[0]);

        auto& next = *view_->nextButton();
        EXPECT_EQ(next.label(), "Next");
        EXPECT_EQ(next.styleName(), "standardButton");
        EXPECT_DOUBLE_EQ(next.x(), W - next.width() - 15 * m);
        EXPECT_DOUBLE_EQ(next.y(), H - next.height() - 15 * m);
        auto shadow = std::dynamic_pointer_cast<platform::DropShadowFilter>(next.filter());
        ASSERT_TRUE(shadow);
        EXPECT_EQ(shadow->distance, 3);
        EXPECT_EQ(shadow->alpha, 0.35);

        // Phones and tablets: the share icon and an interstitial; desktops neither.
        EXPECT_EQ(view_->shareIcon() != nullptr, !screen.desktop);
        const Lines interstitial{std::string("loadAndShow ") + AdMobConsts::INTERSTITIAL_1_ANDROID + " " +
                                 AdMobConsts::INTERSTITIAL_1_APPLE};
        // Comparing the whole list also rules out a second advert. The calls made while the
        // service was set up were cleared in useScreen().
        EXPECT_EQ(ads_->calls, screen.desktop ? Lines{} : interstitial);
        if (view_->shareIcon()) {
            EXPECT_DOUBLE_EQ(view_->shareIcon()->x(), 20 * m);
            EXPECT_DOUBLE_EQ(view_->shareIcon()->y(), 20 * m);
            // The event takes the place of a tap on the icon. The link expected below is Apple's
            // because the phone screen reports iOS.
            view_->shareIcon()->dispatchEventWith(platform::EventType::TRIGGERED, true);
            ASSERT_EQ(sharing_->calls.size(), 1u);
            EXPECT_NE(sharing_->calls[0].find("I scored 91% on level 3 in Brisolen! https://apps.apple.com/"),
                      std::string::npos);
        }
        // Both the journal and the tweens outlive this round. Old entries would spoil the check of
        // the journal's front, and leftover tweens would run on into the next screen.
        journal_.clear();
        platform::TweenKit::killAll();
    }
}

TEST_F(ResultsViewTest, ALevelOfOneFlowerShowsOneStandInTheMiddle) {
    seedRecord(1);
    startResults(results(1, 70, 8, 3));
    auto& one = *view_->trophyStandOne();
    EXPECT_DOUBLE_EQ(one.x(), 512.0 / 2 - one.width() / 2);
    // The second stand is built even for one flower and merely hidden, so the view can still be
    // asked for it.
    EXPECT_FALSE(view_->trophyStandTwo()->visible());
    auto flowers = view_->flowers();
    ASSERT_EQ(flowers.size(), 1u);
    EXPECT_DOUBLE_EQ(flowers[0]->x(), 256);
}

TEST_F(ResultsViewTest, TextsDropInTurnThenTheStarsFillAndTheFlowersFadeInAndReplay) {
    seedRecord(3);
    startResults(results(3, 91, 27, 10));
    auto& accuracy = *view_->accuracyLabel();
    auto& streak = *view_->longestStreakLabel();
    auto& bar = *view_->starBar();
    auto flowers = view_->flowers();
    ASSERT_EQ(flowers.size(), 2u);
    // The resting edge of the unfilled bar, kept to tell waiting from filling later on.
    const double startEdge = bar.fillEdge();
    EXPECT_EQ(accuracy.alpha(), 0);
    // The text begins 30 points above its place: 10 instead of 40 on the desktop, where the scale
    // is 1.
    EXPECT_DOUBLE_EQ(accuracy.y(), 40 - 30);
    EXPECT_EQ(bar.alpha(), 0);
    // The bar has further to drop than the accuracy text: its middle begins at 140 - 30 = 110 and
    // comes to rest at 160.
    EXPECT_DOUBLE_EQ(bar.y(), 140 - 30 - bar.height() / 2);

    run(0.2);
    EXPECT_GT(accuracy.alpha(), 0.5);
    EXPECT_EQ(streak.alpha(), 0);  // its turn comes after 0.2 s
    // At 0.55 s the first text has arrived and the second is on its way, while stars and flowers
    // have not begun.
    run(0.35);
    EXPECT_DOUBLE_EQ(accuracy.y(), 40);
    EXPECT_GT(streak.alpha(), 0);
    EXPECT_EQ(flowers[0]->alpha(), 0);
    EXPECT_EQ(bar.fillEdge(), startEdge);  // the fill waits for the stars to arrive

    run(0.45);  // 1.0 s: the stars arrived at 0.9 s, the fill runs
    EXPECT_GT(bar.fillEdge(), startEdge);
    EXPECT_GT(flowers[0]->alpha(), 0);
    EXPECT_LT(flowers[0]->alpha(), 1);
    // A flower shows a single row while it fades in. The further rows belong to the replay, which
    // starts once the fade has ended.
    EXPECT_EQ(flowers[0]->petalRowCount(), 1);

    run(1.6);  // the flowers are in and replay their growth, a step a frame
    EXPECT_EQ(flowers[0]->alpha(), 1);
    EXPECT_EQ(flowers[1]->alpha(), 1);
    EXPECT_EQ(flowers[0]->petalRowCount(), 3);
    EXPECT_EQ(flowers[1]->petalRowCount(), 3);
    // A flow of 10 fills every star, to a padding past the last.
    EXPECT_NEAR(bar.fillEdge(), 3 * bar.baseRow()->getChildAt(0)->width() + 12, 1);
}

TEST_F(ResultsViewTest, NextPressedAtOnceClosesCleanlyAndASecondPressStartsNothing) {
    seedRecord(3);
    // Live counts are taken before the scene exists, as the baseline for the leak checks at the
    // end.
    const int viewsBefore = OrvaneView::liveCount();
    const int modelsBefore = OrvaneModel::liveCount();
    startResults(results(3, 91, 27, 7));
    std::weak_ptr<ResultsView> weakView = view_;
    std::weak_ptr<ResultsModel> weakModel = model_;
    // The bar, the flowers and the button are held here on purpose, so they can still be examined
    // after the view has let go of them.
    auto bar = view_->starBar();
    const double edge = bar->fillEdge();
    std::vector<std::shared_ptr<platform::DisplayObject>> flowers;
    // flowers() hands out plain pointers. Owning ones are needed, or the flowers could be gone
    // before the checks below.
    for (Flower* flower : view_->flowers()) flowers.push_back(flower->sharedFromThis());
    auto next = view_->nextButton();
    // Drops the entries of the scene's start, so the comparison below begins with the press.
    journal_.clear();

    // The curtain of the test root completes at once: the scene closes while
    // every tween of the screen is still waiting or running.
    press(*next);
    // By now the first press has closed the scene. A second fade or scene change would show up as
    // extra entries in the journal.
    press(*next);
    EXPECT_EQ(journal_, (Journal{"root:transitionOut", "curtain:out fadeBlack 0.5 callback", "root:close",
                                 "root:nextScene", "root:transitionIn", "curtain:in fadeBlack 0.5 -",
                                 "root:storeData"}));
    EXPECT_TRUE(std::dynamic_pointer_cast<StoreModel>(root_.currentModel()));
    ASSERT_EQ(root_.sceneContainer()->numChildren(), 1);
    EXPECT_NE(dynamic_cast<StoreView*>(root_.sceneContainer()->getChildAt(0)), nullptr);
    // The fixture's own references would keep the old scene alive and fail the expiry checks
    // below.
    model_.reset();
    view_.reset();

    // Nothing of the results screen tweens any more (the store's own
    // entrance has begun).
    for (const auto& object : flowers) EXPECT_FALSE(platform::TweenKit::isTweening(object));
    EXPECT_FALSE(platform::TweenKit::isTweening(bar));
    // Longer than the whole entrance, so a delayed call left behind by the results screen would
    // get its chance to fire.
    run(3);
    for (const auto& object : flowers) {
        auto* flower = dynamic_cast<Flower*>(object.get());
        EXPECT_TRUE(flower->isReleased());
        EXPECT_EQ(flower->petalRowCount(), 1) << "a released flower replayed";
        // Even a direct request must start nothing on a released flower: after another half second
        // no tween may be left.
        flower->replay();
    }
    run(0.5);
    // The edge was read before the first press, so equality means that the fill did not move at
    // all.
    EXPECT_EQ(bar->fillEdge(), edge) << "the star fill started on a disposed bar";
    EXPECT_TRUE(bar->isDisposed());
    EXPECT_EQ(platform::TweenKit::numTweens(), 0);

    // The last references held by the test go before the weak pointers are checked, so that a
    // pointer still alive afterwards means something else is holding on.
    flowers.clear();
    bar.reset();
    next.reset();
    EXPECT_TRUE(weakView.expired());
    EXPECT_TRUE(weakModel.expired()) << "only the root's weak record of the old model may remain";
    EXPECT_EQ(OrvaneView::liveCount(), viewsBefore + 1);  // the level selector's
    EXPECT_EQ(OrvaneModel::liveCount(), modelsBefore + 1);
}

TEST_F(ResultsViewTest, FlowersReleasedBeforeTheirFadeEndsNeverReplay) {
    // The controller releases the flowers before the view goes; their fades
    // may still be due to end and start the replay.
    seedRecord(3);
    startResults(results(3, 91, 27, 7));
    view_->disposeFlowers();
    // Releasing twice must be harmless, as the view's own teardown may follow the controller's
    // release.
    view_->disposeFlowers();
    // Reaches past the end of the fades; in the screenshot test the replay is already under way at
    // 1.45 s.
    run(2);
    for (Flower* flower : view_->flowers()) {
        EXPECT_TRUE(flower->isReleased());
        EXPECT_EQ(flower->petalRowCount(), 1);
        // 0.1 is the scale of a petal that has not begun to grow, so the flower was not just kept
        // to one row but did not move.
        EXPECT_DOUBLE_EQ(flower->petalAt(0)->petal3D()->scaleX(), 0.1);
    }
}

TEST_F(ResultsViewTest, ScreenshotsOfOneAndTwoFlowersWhileTheStarsFillAndWhenAllIsGrown) {
    for (const Screen& screen : {DESKTOP, PHONE}) {
        for (int level : {1, 3}) {
            SCOPED_TRACE(std::string(screen.name) + " level " + std::to_string(level));
            useScreen(screen);
            seedRecord(level);
            // The two levels differ in flow as well as in flowers: 8.4 fills 83 percent of the
            // stars and 5.5 fills 50, so the pictures cover both amounts.
            startResults(results(level, level == 1 ? 84 : 67, level == 1 ? 31 : 12, level == 1 ? 8.4 : 5.5));
            const std::string name = level == 1 ? "one-flower" : "two-flowers";

            run(1.45);  // the stars part-way through their fill, the flowers replaying their growth
            // Taken before the checks that follow, so there is a picture to look at even when one
            // of them fails.
            auto filling = screenshot(name + "-filling-replaying");
            auto& bar = *view_->starBar();
            const double edge = bar.fillEdge();
            EXPECT_GT(edge, 8);
            // The limits are the fills the two flows end at, 83 and 50 percent. Staying below them
            // shows that the fill is still running.
            EXPECT_LT(edge, bar.width() * (level == 1 ? 0.83 : 0.5));
            for (Flower* flower : view_->flowers()) {
                // Above 0.1 the petal has begun to grow, and a bend above 0.5 means it is still
                // curled. Together they place the picture in the middle of the replay.
                EXPECT_GT(flower->petalAt(0)->petal3D()->scaleX(), 0.1);
                EXPECT_GT(flower->petalAt(0)->petal3D()->bend(), 0.5) << "the replay ran ahead";
            }

            // Brings the total to 3.75 s, by which time the stars are filled and the flowers
            // grown.
            run(2.3);
            auto grown = screenshot(name + "-grown");
            // The backdrop's colour in the middle of the empty upper left, the
            // stand's cream beside its flower, and filled stars at the bar's left.
            EXPECT_TRUE(gltest::near(pixelAt(grown, screen.width * 0.25, screen.height * 0.45),
                                     {0xD0, 0x5E, 0x7E, 255}, 24));
            auto& stand = *view_->trophyStandOne();
            EXPECT_TRUE(
                gltest::near(pixelAt(grown, stand.x() + 60, stand.y() + 8), {0xF7, 0xF8, 0xDB, 255}, 6));
            // Middle of the first star, which is filled at either flow. The pixel after it is the
            // middle of the last star.
            auto star = pixelAt(grown, bar.x() + bar.baseRow()->getChildAt(0)->width() / 2,
                                bar.y() + bar.height() / 2);
            auto unfilled = pixelAt(grown, bar.x() + bar.width() - bar.baseRow()->getChildAt(0)->width() / 2,
                                    bar.y() + bar.height() / 2);
            // The sums of the channels are compared, so the two star pictures must differ in
            // overall brightness and not just in hue.
            EXPECT_NE(star.r + star.g + star.b, unfilled.r + unfilled.g + unfilled.b)
                << "the filled and the empty star look the same";
            journal_.clear();
            platform::TweenKit::killAll();
        }
    }
}

}  // namespace

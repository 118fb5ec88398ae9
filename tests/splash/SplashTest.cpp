/*
 * Runs the splash scene on a stage whose time the tests move by hand, and checks its music,
 * adverts, share icon, layout, animation and hand-over to the level selector. The fixture swaps
 * the global surroundings for doubles and puts them back afterwards. A test chooses stage, device
 * and stored visits first, since the scene takes them in as it is built. From there a press on
 * Start goes through the controller to the model, which counts the visit and asks for a fade; when
 * the fade ends, the scene closes and announces the next one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "consts/AdMobConsts.h"
#include "database/DatabaseManager.h"
#include "framework/consts/QuorvaleConsts.h"
#include "framework/core/TestSceneRoot.h"
#include "framework/ui/Backgrounder.h"
#include "levelSelector/controller/LevelSelectorController.h"
#include "levelSelector/model/LevelSelectorModel.h"
#include "levelSelector/view/LevelSelectorView.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/Environment.h"
#include "platform/app/Random.h"
#include "platform/audio/SoundMixer.h"
#include "platform/display/Button.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/ui/TextButton.h"
#include "rings/WendrillaColorSchemes.h"
#include "services/ads/AdMobService.h"
#include "services/social/SocialMediaService.h"
#include "splash/controller/SplashController.h"
#include "splash/model/SplashModel.h"
#include "splash/view/SplashView.h"
#include "support/NativeDoubles.h"
#include "support/StoreSandbox.h"

namespace {

using Lines = std::vector<std::string>;

// The two system strings go into the platform's environment, while desktop decides web mode and
// whether the advert service is set up at all.
struct Device {
    const char* name;
    const char* os;
    const char* manufacturer;
    bool desktop;
};
const Device DESKTOP{"desktop", "Linux 6.1", "Linux", true};
const Device IPHONE{"iPhone", "iPhone OS 16.0", "iOS", false};
const Device ANDROID{"Android tablet", "Android 13", "Android Linux", false};

// One request to the sound player. The volume is copied out of the sound transform, the only part
// of it the tests look at.
struct MusicRequest {
    std::string name;
    double startMs;
    int loops;
    double volume;
};

// One launch's surroundings for the splash: its own player record, a stage,
// the phone's extensions as doubles, a device, and the music recorded instead
// of played. Everything global is put back afterwards.
class SplashTest : public StoreSandbox {
protected:
    void SetUp() override {
        // The sandbox is set up first and torn down last, so the player record stays redirected
        // for as long as anything here may use it.
        StoreSandbox::SetUp();
        // Has to be read before useDevice below, which overwrites the mode.
        savedWebMode_ = QuorvaleConsts::IS_WEB_MODE();
        // This size gives a layout scale of 1. The layout test uses 640 by 480, which is 640 / 512
        // = 1.25 times as large.
        useStage(512, 384);
        platform::AdvertExtension::setInstance(ads_);
        platform::SharingExtension::setInstance(sharing_);
        useDevice(DESKTOP);
        // The player captures its own share of the list instead of the fixture, so it stays valid
        // however long the view's code holds on to it.
        auto music = music_;
        SplashView::setSoundPlayer(
            [music](const std::string& name, double startMs, int loops, platform::SoundTransform transform) {
                music->push_back({name, startMs, loops, transform.volume});
                // The view gets a real, silent channel, because it keeps the channel it is given.
                return std::make_shared<platform::SoundChannel>();
            });
    }
    void TearDown() override {
        SplashView::setSoundPlayer(nullptr);
        // Done for each test, including those that set no random source, so a fixed pick cannot
        // leak into another test.
        platform::setRandomSource(nullptr);
        platform::AdvertExtension::setInstance(nullptr);
        platform::SharingExtension::setInstance(nullptr);
        QuorvaleConsts::setWebModeForTests(savedWebMode_);
        // Restores the whole environment in one go, including the stage pointer, which would
        // otherwise keep this test's stage alive.
        platform::Environment::current() = savedEnvironment_;
        StoreSandbox::TearDown();
    }

    // Must come before startSplash, which adds the scene to whatever stage is current. The
    // environment gets the same stage, as the layout depends on its size.
    void useStage(double w, double h) {
        stage_ = platform::make<platform::Stage>(w, h);
        platform::Environment::current().stage = stage_;
    }
    void useDevice(const Device& device) {
        platform::Environment::current().os = device.os;
        platform::Environment::current().manufacturer = device.manufacturer;
        QuorvaleConsts::setWebModeForTests(device.desktop);
        // The root's set-up of the advert service on phones and tablets.
        if (!device.desktop) {
            // Tests that go through several devices would otherwise keep the previous service,
            // whose gate is still closed after its interstitial, and the next splash would be
            // refused its own.
            AdMobService::resetForTests();
            auto& ads = AdMobService::getInstance();
            ads.androidInterstitialID = AdMobConsts::INTERSTITIAL_1_ANDROID;
            ads.appleInterstitialID = AdMobConsts::INTERSTITIAL_1_APPLE;
            ads.init(AdMobConsts::BANNER_1_ANDROID, AdMobConsts::BANNER_1_APPLE);
            // Leaves only what the splash itself asks for in the list.
            ads_->calls.clear();
        }
    }
    // Writes and reads each go through a new DatabaseManager, so storedVisits reports what was
    // stored and not a value remembered by an object in the test.
    static void storeVisits(int visits) { DatabaseManager().updateNumVisits(visits); }
    static int storedVisits() { return DatabaseManager().getNumVisits(); }

    // The splash as start-up hands it to the root.
    void startSplash() {
        // The root builds the scene from the controller and model, and the view is then found as
        // the first child of its container. The two casts keep strong references for the test's
        // use.
        root_.switchScene(std::make_shared<SplashController>(), std::make_shared<SplashModel>());
        stage_->addChild(root_.sceneContainer()->sharedFromThis());
        splashModel_ = std::dynamic_pointer_cast<SplashModel>(root_.currentModel());
        splashView_ =
            std::dynamic_pointer_cast<SplashView>(root_.sceneContainer()->getChildAt(0)->sharedFromThis());
        // ASSERT_TRUE can only be used in a function that returns void, which is why the scene is
        // handed back through members. A failure ends this helper, not the test that called it.
        ASSERT_TRUE(splashModel_ && splashView_);
    }
    // A tap is a press followed by a release. Taking the view as a parameter lets it serve a view
    // that did not come from startSplash.
    static void pressStart(SplashView& view) {
        view.startButton()->press();
        view.startButton()->release(true);
    }
    // Moves both clocks by dt seconds, the stage's and the main juggler's. Advancing only one
    // would leave part of the scene standing still.
    void frame(double dt) {
        stage_->advanceTime(dt);
        platform::Juggler::main().advanceTime(dt);
    }

    // Copied while the fixture is being constructed, before SetUp changes anything.
    platform::Environment savedEnvironment_ = platform::Environment::current();
    bool savedWebMode_ = false;
    std::shared_ptr<platform::Stage> stage_;
    std::shared_ptr<FakeAdvertExtension> ads_ = std::make_shared<FakeAdvertExtension>();
    std::shared_ptr<FakeSharingExtension> sharing_ = std::make_shared<FakeSharingExtension>();
    std::shared_ptr<std::vector<MusicRequest>> music_ = std::make_shared<std::vector<MusicRequest>>();
    // Declared ahead of root_, which is constructed with it; members are initialised in order of
    // declaration.
    Journal journal_;
    TestSceneRoot root_{journal_};
    // Strong references. A test that checks whether the scene is released has to reset these two
    // first.
    std::shared_ptr<SplashModel> splashModel_;
    std::shared_ptr<SplashView> splashView_;
};

TEST_F(SplashTest, ShowsAtOnceWithItsMusicFromTheStartLoopingAtFullVolume) {
    storeVisits(1);
    startSplash();
    EXPECT_EQ(journal_, Journal{}) << "no fade-in, nor anything else for the root";
    // An ASSERT, because the reads of element 0 below need the entry to exist.
    ASSERT_EQ(music_->size(), 1u);
    EXPECT_EQ(music_->at(0).name, "splash2");
    EXPECT_EQ(music_->at(0).startMs, 0);
    EXPECT_EQ(music_->at(0).loops, 99999);
    EXPECT_EQ(music_->at(0).volume, 1);
    EXPECT_TRUE(splashView_->channel());
}

TEST_F(SplashTest, PhonesAndTabletsGetTheInterstitialAndTheShareIconDesktopsNeither) {
    const std::string interstitial = std::string("loadAndShow ") + AdMobConsts::INTERSTITIAL_1_ANDROID + " " +
                                     AdMobConsts::INTERSTITIAL_1_APPLE;
    for (const Device& device : {DESKTOP, IPHONE, ANDROID}) {
        SCOPED_TRACE(device.name);
        useDevice(device);
        ads_->calls.clear();
        // Each device gets its own root and journal, so no scene from the previous pass is
        // replaced or recorded in this one.
        Journal journal;
        TestSceneRoot root(journal);
        root.switchScene(std::make_shared<SplashController>(), std::make_shared<SplashModel>());
        auto model = std::dynamic_pointer_cast<SplashModel>(root.currentModel());
        auto view =
            std::dynamic_pointer_cast<SplashView>(root.sceneContainer()->getChildAt(0)->sharedFromThis());
        ASSERT_TRUE(model && view);
        EXPECT_EQ(ads_->calls, device.desktop ? Lines{} : Lines{interstitial});
        EXPECT_EQ(model->hasAdMobService(), !device.desktop);
        EXPECT_EQ(model->hasSocialMediaService(), !device.desktop);
        EXPECT_EQ(view->shareIcon() != nullptr, !device.desktop);
        // The rest of the display is the same everywhere.
        EXPECT_TRUE(view->rings() && view->eye() && view->title() && view->startButton());
        // The share icon is the one extra child on phones and tablets: 6 with it, 5 without.
        EXPECT_EQ(view->numChildren(), device.desktop ? 5 : 6);
        // Tweens are held globally, so those of this pass would otherwise run on into the next
        // device's.
        platform::TweenKit::killAll();
    }
}

TEST_F(SplashTest, TheShareIconSharesTheGamesMessageEndingInThePlatformsStoreLink) {
    const std::string subject = "Check out Brisolen!";
    const std::string message = "This game rocks!  Get into the flow! ";
    // The message is the same for both devices and only the link at its end differs.
    const struct {
        const Device& device;
        std::string link;
    } cases[] = {
        {IPHONE, "https://apps.apple.com/app/brisolen/id000000000"},
        {ANDROID, "https://play.google.com/store/apps/details?id=com.quorvale.brisolen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device.name);
        useDevice(c.device);
        sharing_->calls.clear();
        Journal journal;
        TestSceneRoot root(journal);
        root.switchScene(std::make_shared<SplashController>(), std::make_shared<SplashModel>());
        auto view =
            std::dynamic_pointer_cast<SplashView>(root.sceneContainer()->getChildAt(0)->sharedFromThis());
        ASSERT_TRUE(view && view->shareIcon());
        // Sends the icon's own event, so the whole path from the view to the sharing extension is
        // covered and not just the model's method.
        view->shareIcon()->dispatchEventWith(platform::EventType::TRIGGERED, true);
        EXPECT_EQ(sharing_->calls, Lines{"share " + subject + " | " + message + c.link + " | html @800,800"});
        // Static, and it follows the device set at the time of the call, so it must agree with
        // what was just shared.
        EXPECT_EQ(SplashModel::genericShareMessage(), message + c.link);
        platform::TweenKit::killAll();
    }

    // Without a share sheet the service says so and nothing opens.
    sharing_->shareSheet = false;
    sharing_->calls.clear();
    auto model = std::make_shared<SplashModel>();
    model->init();
    testing::internal::CaptureStderr();
    model->showGenericShare();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Generic share is not available on this device\n");
    EXPECT_TRUE(sharing_->calls.empty());

    // A desktop model has no service to ask.
    useDevice(DESKTOP);
    auto desktop = std::make_shared<SplashModel>();
    desktop->init();
    // Has to do nothing when the model holds no sharing service, instead of relying on the view to
    // hide the icon.
    desktop->showGenericShare();
    EXPECT_TRUE(sharing_->calls.empty());
}

TEST_F(SplashTest, StartPressedTwiceCountsOneVisitAndFadesOutOnce) {
    storeVisits(4);
    // The controller and model alone: the fade is asked for but left running,
    // as it is for half a second on screen, while Start is pressed again.
    auto container = platform::make<OrvaneView>();
    auto controller = std::make_shared<SplashController>();
    auto model = std::make_shared<SplashModel>();
    std::vector<std::shared_ptr<OrvaneTransitionOutVO>> fades;
    std::vector<std::shared_ptr<OrvaneNextSceneVO>> nextScenes;
    std::vector<std::string> types;
    // Registered before the controller's init, so no update is missed. The type of each update is
    // noted in order, and dataAs gives null for other kinds of data, so each list collects only
    // its own.
    model->addEventListener(OrvaneEvent::UPDATE, [&](platform::Event& e) {
        auto vo = e.dataAs<OrvaneVO>();
        types.push_back(vo->type);
        if (auto fade = e.dataAs<OrvaneTransitionOutVO>()) fades.push_back(fade);
        if (auto next = e.dataAs<OrvaneNextSceneVO>()) nextScenes.push_back(next);
    });
    controller->init(container.get(), model);
    auto& view = *controller->view();

    pressStart(view);
    pressStart(view);
    // 4 stored visits plus one counted press make 5. The second press lands while the fade is
    // still pending and must neither count nor ask for another fade, since a second fade would end
    // by closing the scene again.
    EXPECT_EQ(storedVisits(), 5);
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0]->transitionMode, "fadeBlack");
    EXPECT_DOUBLE_EQ(fades[0]->transitionTime, 0.5);
    EXPECT_EQ(music_->size(), 1u);

    // The fade ends: the scene closes and announces the level selector.
    fades[0]->transitionCompleteCallback({});
    // The scene has to close before the next one is announced, so that the two are never both
    // active.
    EXPECT_EQ(types, (Lines{"transitionOut", "close", "nextScene"}));
    ASSERT_EQ(nextScenes.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<LevelSelectorController>(nextScenes[0]->controller));
    EXPECT_TRUE(std::dynamic_pointer_cast<LevelSelectorModel>(nextScenes[0]->model));
    EXPECT_TRUE(view.isDisposed());

    // A press that somehow reaches the closed scene changes nothing.
    pressStart(view);
    // Calls the model directly as well, so the guard is checked even without a button in between.
    model->complete();
    EXPECT_EQ(storedVisits(), 5);
    EXPECT_EQ(fades.size(), 1u);
}

TEST_F(SplashTest, StartFadesIntoTheLevelSelectorAndLeavesNothingOfTheSplashRunning) {
    storeVisits(2);
    // Counts are taken as a baseline because the stage and root from the set-up may already have
    // live objects of their own.
    const int viewsBefore = OrvaneView::liveCount();
    const int objectsBefore = platform::DisplayObject::liveCount();
    startSplash();
    // Half a second of running, enough for the splash to have tweens in progress. Without that,
    // finding none at the end would prove nothing.
    for (int f = 0; f < 30; ++f) frame(1.0 / 60);
    EXPECT_GT(platform::TweenKit::numTweens(), 0);

    std::weak_ptr<SplashView> weakView = splashView_;
    std::weak_ptr<SplashModel> weakModel = splashModel_;
    // Held on purpose beyond the scene's end, so the ripple's clock can still be read after the
    // view has closed.
    auto rings = splashView_->rings();
    pressStart(*splashView_);
    // Gives up the fixture's strong references; otherwise the weak pointers could not expire.
    splashView_.reset();
    splashModel_.reset();
    // No frame is run between the press and this check, so the test root must finish the fade and
    // call back at once. The order shown is fade out, close, new scene, fade in.
    EXPECT_EQ(journal_, (Journal{"root:transitionOut", "curtain:out fadeBlack 0.5 callback", "root:close",
                                 "root:nextScene", "root:marqueeGalleryData", "root:transitionIn",
                                 "curtain:in fadeBlack 0.5 -"}));
    EXPECT_EQ(storedVisits(), 3);

    // The level selector is on show, in its colour.
    ASSERT_EQ(root_.sceneContainer()->numChildren(), 1);
    auto* selector = dynamic_cast<LevelSelectorView*>(root_.sceneContainer()->getChildAt(0));
    ASSERT_NE(selector, nullptr);
    auto* backdrop = dynamic_cast<Backgrounder*>(selector->getChildAt(0));
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->bgColor(), 0x9FEECAu);
    EXPECT_TRUE(std::dynamic_pointer_cast<LevelSelectorModel>(root_.currentModel()));

    // The rings no longer ripple and every tween of the splash ended with it.
    const double accumulator = rings->timeAccumulator();
    // Two more seconds. An unchanged accumulator shows that the rings are cut off from the clock,
    // and the time is enough for the new scene's tweens to finish too.
    for (int f = 0; f < 120; ++f) frame(1.0 / 60);
    EXPECT_EQ(rings->timeAccumulator(), accumulator);
    EXPECT_EQ(platform::TweenKit::numTweens(), 0);
    // Drops the test's last hold on the splash before live objects are counted.
    rings.reset();
    EXPECT_TRUE(weakView.expired());
    EXPECT_TRUE(weakModel.expired()) << "only the root's weak record of the old model may remain";
    EXPECT_EQ(OrvaneView::liveCount(), viewsBefore + 1);
    // What lives on is one level selector's screen and nothing of the splash's:
    // a second screen like it adds as many objects again.
    const int living = platform::DisplayObject::liveCount() - objectsBefore;
    // If one screen has n objects, living should be n and the twin brings the total to 2n. One
    // splash object left behind would make living n + 1 and the total 2n + 1, which is not twice n
    // + 1.
    auto twin = platform::make<LevelSelectorView>();
    twin->init();
    twin->populate(std::dynamic_pointer_cast<LevelSelectorModel>(root_.currentModel())->galleryData());
    EXPECT_EQ(platform::DisplayObject::liveCount() - objectsBefore, 2 * living);
    twin->close();
}

TEST_F(SplashTest, TheRingsKeepTheFixedSchemeUpToTwoVisitsAndTakeARandomOneFromThree) {
    platform::setRandomSource([] { return 0.0; });  // a random pick would be CIRCUS
    // The cases at 2 and 3 sit on either side of the limit, and 40 shows that the random pick
    // continues well beyond it.
    const struct {
        int visits;
        const WendrillaColorSchemes::Scheme& scheme;
    } cases[] = {
        {1, WendrillaColorSchemes::SEPIA_SUMMER},
        {2, WendrillaColorSchemes::SEPIA_SUMMER},
        {3, WendrillaColorSchemes::CIRCUS},
        {40, WendrillaColorSchemes::CIRCUS},
    };
    for (const auto& c : cases) {
        // Stored before the view is made, as the scheme is chosen from the visits while the view
        // is set up.
        storeVisits(c.visits);
        auto view = platform::make<SplashView>();
        view->init();
        EXPECT_EQ(view->rings()->data().colorScheme(), c.scheme) << c.visits;
        // Ends this view before the next one is built, as no root is there to do it.
        view->close();
    }
}

TEST_F(SplashTest, LayoutScalesTheTitleAndTheMarginsButNotTheEyeOrTheButtons) {
    useStage(640, 480);  // multi-resolution scale 1.25
    // A phone, because the share icon checked at the end does not exist on a desktop.
    useDevice(IPHONE);
    startSplash();
    auto& view = *splashView_;
    EXPECT_EQ(view.rings()->x(), 320);
    EXPECT_EQ(view.rings()->y(), 240);
    EXPECT_DOUBLE_EQ(view.title()->scaleX(), 1.25);
    // The bottom margin grows with the scale: 25 * 1.25 = 31.25 points between the title and the
    // edge.
    EXPECT_DOUBLE_EQ(view.title()->y(), 480 - view.title()->height() - 25 * 1.25);
    EXPECT_DOUBLE_EQ(view.title()->x(), 320 - view.title()->width() / 2);
    EXPECT_EQ(view.eye()->scaleX(), 1);
    EXPECT_EQ(view.eye()->blendMode(), platform::BlendMode::Multiply);
    auto& start = *view.startButton();
    EXPECT_EQ(start.label(), "Start");
    EXPECT_EQ(start.styleName(), "standardButton");
    EXPECT_EQ(start.scaleX(), 1);
    // The button keeps its size but its margin grows: 12.5 is 10 * 1.25. The share icon's 25 below
    // is likewise 20 * 1.25.
    EXPECT_DOUBLE_EQ(start.x(), 640 - start.width() - 12.5);
    EXPECT_DOUBLE_EQ(start.y(), 480 - start.height() - 12.5);
    auto shadow = std::dynamic_pointer_cast<platform::DropShadowFilter>(start.filter());
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->distance, 3);
    EXPECT_EQ(shadow->angle, 0.785);
    EXPECT_EQ(shadow->color, 0x000000u);
    EXPECT_EQ(shadow->alpha, 0.35);
    EXPECT_EQ(shadow->blur, 0);
    EXPECT_EQ(shadow->resolution, 0.5);
    EXPECT_EQ(view.shareIcon()->x(), 25);
    EXPECT_EQ(view.shareIcon()->y(), 25);
    EXPECT_EQ(view.shareIcon()->scaleX(), 1);
}

TEST_F(SplashTest, TheEyeFloatsFourPointsUpAndDownEverySevenAndAHalfSeconds) {
    startSplash();
    auto& eye = *splashView_->eye();
    const double h = eye.height();
    // The eye travels between whole points around the middle of the stage, 384 / 2 = 192, and the
    // cast cuts off the fraction. With h = 101 it starts at 141.5, and the limits are 139.5 cut to
    // 139 and 143.5 cut to 143.
    const double upper = static_cast<int>(192 - 2 - h / 2);
    const double lower = static_cast<int>(192 + 2 - h / 2);
    // The starting place is not cut to a whole point, so it need not lie exactly halfway between
    // the limits.
    EXPECT_DOUBLE_EQ(eye.y(), 192 - h / 2);
    double top = eye.y(), bottom = eye.y();
    // 4 * 60 * 15 / 2 = 1800 frames, or 30 seconds: four stretches of 7.5 seconds, so both limits
    // are reached more than once.
    for (int f = 0; f < 4 * 60 * 15 / 2; ++f) {  // two periods at 60 frames a second
        frame(1.0 / 60);
        top = std::min(top, eye.y());
        bottom = std::max(bottom, eye.y());
    }
    EXPECT_DOUBLE_EQ(top, upper);
    EXPECT_DOUBLE_EQ(bottom, lower);
    // Still running after two full periods, so the float repeats instead of stopping after one
    // pass.
    EXPECT_TRUE(platform::TweenKit::isTweening(splashView_->eye()));
}

}  // namespace

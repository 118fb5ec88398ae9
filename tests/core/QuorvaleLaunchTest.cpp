/*
 * Runs the game's application from launch to its first scene inside a test runtime whose frames
 * are stepped by hand. A subclass lets the real asset queue be built and counted, then swaps in
 * six small fixture files, so loading takes a known number of frames. The fixture installs fake
 * advert, rating and sharing extensions that record their calls, and the stored visits settle
 * whether a launch begins with the benchmark or goes straight to the splash. A test picks a
 * device, may store visits, launches, and then advances loading, measuring and fades through
 * frames of chosen length.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "assets/QuorvaleSounds.h"
#include "consts/AdMobConsts.h"
#include "consts/RatingConsts.h"
#include "consts/SocialMediaConsts.h"
#include "core/Quorvale.h"
#include "core/QuorvaleRoot.h"
#include "database/DatabaseManager.h"
#include "framework/tests/Benchmarker.h"
#include "framework/ui/Alerter.h"
#include "framework/ui/Transitioner.h"
#include "platform/anim/Juggler.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/Environment.h"
#include "platform/app/FrameDriver.h"
#include "platform/app/Random.h"
#include "platform/app/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/support/AppTestSupport.h"
#include "services/ads/AdMobService.h"
#include "services/rate/RatingService.h"
#include "services/social/SocialMediaService.h"
#include "splash/model/SplashModel.h"
#include "splash/view/SplashView.h"
#include "support/NativeDoubles.h"
#include "support/StoreSandbox.h"

namespace {

// The game's application with the desktop flag of the test's choosing (the
// real one is fixed for a run) and a small fixture queue in place of the real
// catalogues, which it still queues and reports.
class TestQuorvale : public Quorvale {
public:
    TestQuorvale(platform::Runtime* runtime, bool webMode) : Quorvale(runtime), webMode_(webMode) {}

    // The viewport hooks alone, as launch() runs them.
    void chooseViewport() { initViewport(); }

    // Holds -1 until enqueueAssets has run, a value no queue length can have, so a hook that was
    // never called cannot pass for an empty queue.
    int queuedCatalogueEntries = -1;
    double assetScale = 0;

protected:
    bool isWebMode() const override { return webMode_; }
    void enqueueAssets() override {
        // The base call comes first so that the count and scale below describe the real
        // catalogues. The purge must wait until both are read, and has to come before the fixture
        // is queued or it would drop the fixture files too.
        Quorvale::enqueueAssets();
        queuedCatalogueEntries = _assets->numQueuedAssets();
        assetScale = _assets->scaleFactor();
        _assets->purge();
        platform::AssetCatalogue fixture{"fixture", {}};
        // Three picture and description pairs make six files. loadAll and the sixths expected of
        // the loader bar rest on that number, so a change here has to reach both.
        for (int n = 1; n <= 3; ++n) {
            std::string name = "Fixture_2x_" + std::to_string(n);
            fixture.entries.push_back({name, platform::AssetKind::AtlasPicture, "atlases/" + name + ".png"});
            fixture.entries.push_back(
                {name + "Xml", platform::AssetKind::AtlasDescription, "atlases/" + name + ".xml"});
        }
        _assets->enqueue(fixture);
    }

private:
    bool webMode_;
};

class QuorvaleLaunchTest : public StoreSandbox {
protected:
    void SetUp() override {
        StoreSandbox::SetUp();
        platform::AdvertExtension::setInstance(ads);
        platform::RatingExtension::setInstance(rating);
        platform::SharingExtension::setInstance(sharing);
        Assets::MANAGER.purge();
        const char* fixtures = std::getenv("BRISOLEN_FIXTURES");
        Assets::MANAGER.setRoot(std::filesystem::path(fixtures ? fixtures : "tests/fixtures") / "assets");
        // One file per step ties loading to frames, which lets a test stop after a given file and
        // look at the bar.
        Assets::MANAGER.setFilesPerStep(1);
    }
    void TearDown() override {
        // A test that never launches leaves app null, hence the check. The application goes before
        // the runtime because it was built with a plain pointer to it and sits in its overlay.
        if (app) app->dispose();
        app.reset();
        runtime.reset();
        Assets::MANAGER.purge();
        Assets::MANAGER.setRoot({});
        Assets::MANAGER.setFilesPerStep(platform::AssetManager::kDefaultFilesPerStep);
        // A test's random source may refer to variables of its own body, so it must not stay
        // installed for the next test.
        platform::setRandomSource({});
        platform::AdvertExtension::setInstance(nullptr);
        platform::RatingExtension::setInstance(nullptr);
        platform::SharingExtension::setInstance(nullptr);
        StoreSandbox::TearDown();
    }

    static void useDevice(const std::string& name) {
        auto& env = platform::Environment::current();
        platform::DeviceProfile::find(name)->apply(env, 1920, 1080);
        env.frameRate = 60;
    }
    // An earlier run left this many visits in the record.
    static void storeVisits(int visits) {
        DatabaseManager().updateNumVisits(visits);
        platform::LocalStore::forgetOpenStores();
    }

    // Builds a runtime and application and runs launch(), but steps no frame, so root() is not to
    // be used until the first frame has passed. The stage is published in the environment before
    // the application is made, and the application is in the overlay before it launches.
    void launch(bool webMode) {
        runtime = std::make_unique<platform::Runtime>();
        auto manual = std::make_unique<platform::ManualFrameDriver>();
        // The plain pointer is taken before ownership moves into the runtime. It stays valid as
        // long as that runtime lives, and a second launch replaces both.
        driver = manual.get();
        runtime->setFrameDriver(std::move(manual));
        platform::Environment::current().stage = runtime->stage();
        app = platform::make<TestQuorvale>(runtime.get(), webMode);
        runtime->overlay()->addChild(app);
        // The capture covers launch() alone, so startupLog holds none of the output of later
        // frames. Captures cannot be nested, so a test must not have one open when it calls this.
        testing::internal::CaptureStderr();
        app->launch();
        startupLog = testing::internal::GetCapturedStderr();
    }
    void frame(double dt = 1.0 / 60) {
        driver->setPassedTime(dt);
        runtime->step();
    }
    // Frames until the fixture queue has loaded: one for the root, one per file.
    void loadAll() {
        for (int i = 0; i < 7; ++i) frame();
    }
    // One benchmark measurement: five frames adding up to 5 / fps.
    void measure(double fps) {
        // At 60 fps the first frame carries 5 / 60, about 0.083 seconds, and the four that follow
        // carry none, so five frames in that time average 60. At 30 the first carries about 0.167.
        frame(5 / fps);
        for (int i = 0; i < 4; ++i) frame(0);
    }
    // Feeds the benchmark measurements at 60 until it shows count images, then one at 30 to mark
    // the drop there. The count must be one that the benchmark's own steps land on: the assertion
    // stops this helper if a step went past it, but it returns from here only and the calling test
    // runs on.
    void dropAt(int count) {
        auto b = root()->benchmarker();
        while (b->imageCount() < count) measure(60);
        ASSERT_EQ(b->imageCount(), count);
        measure(30);
    }
    QuorvaleRoot* root() const { return app->quorvaleRoot(); }

    apptest::EnvironmentGuard guard;
    std::shared_ptr<FakeAdvertExtension> ads = std::make_shared<FakeAdvertExtension>();
    std::shared_ptr<FakeRatingExtension> rating = std::make_shared<FakeRatingExtension>();
    std::shared_ptr<FakeSharingExtension> sharing = std::make_shared<FakeSharingExtension>();
    std::unique_ptr<platform::Runtime> runtime;
    platform::ManualFrameDriver* driver = nullptr;
    std::shared_ptr<TestQuorvale> app;
    std::string startupLog;
};

// Runs the viewport hooks for a table of screens without launching. Some rows sit in pairs around
// a step of the factor: 480 by 320 gives 1 and 481 by 321 gives 2, while 1536 by 1152 gives 2 and
// 1537 by 1153 gives 4.
TEST_F(QuorvaleLaunchTest, ViewportAndScaleFactorFollowTheScreen) {
    struct Case {
        int w, h;
        const char* manufacturer;
        bool web;
        int factor, stageW, stageH;
        platform::Rectangle viewport;
    };
    // Off the desktop, the stage is the screen divided by the factor and cut to whole points. For
    // 481 by 321 that is 240 by 160; filling the width needs a scale of 481 / 240, about 2.004,
    // which makes the picture 320.67 high and leaves 0.17 above it. The sums are written out in
    // doubles because a rounded figure would miss the 1e-9 tolerance.
    const std::vector<Case> cases = {
        {480, 320, "Android Linux", false, 1, 480, 320, {0, 0, 480, 320}},
        {481,
         321,
         "Android Linux",
         false,
         2,
         240,
         160,
         {0, (321 - 160 * (481 / 240.0)) / 2, 481, 160 * (481 / 240.0)}},
        {1536, 1152, "Android Linux", false, 2, 768, 576, {0, 0, 1536, 1152}},
        {1537,
         1153,
         "Android Linux",
         false,
         4,
         384,
         288,
         {0, (1153 - 288 * (1537 / 384.0)) / 2, 1537, 288 * (1537 / 384.0)}},
        {2048, 1536, "iOS", false, 4, 512, 384, {0, 0, 2048, 1536}},
        {960, 640, "iOS", false, 2, 480, 320, {0, 0, 960, 640}},
        {960, 640, "Android Linux", false, 2, 480, 320, {0, 0, 960, 640}},
        // Truncated halves: elsewhere the fit fills the width, on iOS it keeps
        // whole pixels per point and sits centred.
        {961,
         641,
         "Android Linux",
         false,
         2,
         480,
         320,
         {0, 641.0 / 2 - 320 * (961 / 480.0) / 2, 961, 320 * (961 / 480.0)}},
        {961, 641, "iOS", false, 2, 480, 320, {0.5, 0.5, 960, 640}},
        // The desktop ignores the screen.
        {1920, 1080, "Linux", true, 2, 512, 384, {0, 0, 1024, 768}},
        {800, 600, "Linux", true, 2, 512, 384, {0, 0, 1024, 768}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.manufacturer);
        auto& env = platform::Environment::current();
        env.screenWidth = c.w;
        env.screenHeight = c.h;
        env.manufacturer = c.manufacturer;
        auto probe = platform::make<TestQuorvale>(nullptr, c.web);
        probe->chooseViewport();
        EXPECT_EQ(probe->scaleFactor(), c.factor);
        EXPECT_EQ(probe->stageWidth(), c.stageW);
        EXPECT_EQ(probe->stageHeight(), c.stageH);
        EXPECT_NEAR(probe->viewport().x, c.viewport.x, 1e-9);
        EXPECT_NEAR(probe->viewport().y, c.viewport.y, 1e-9);
        EXPECT_NEAR(probe->viewport().width, c.viewport.width, 1e-9);
        EXPECT_NEAR(probe->viewport().height, c.viewport.height, 1e-9);
        EXPECT_EQ(probe->isIOS(), !c.web && std::string(c.manufacturer) == "iOS");
        // The content scale is the factor, or a little more.
        double contentScale = probe->viewport().width / probe->stageWidth();
        EXPECT_GE(contentScale, c.factor);
        EXPECT_LT(contentScale, c.factor + 1);
    }
}

TEST_F(QuorvaleLaunchTest, AtlasCatalogueOfEachFactor) {
    EXPECT_EQ(Quorvale::atlasCatalogueFor(1).name, "QuorvaleAssets1x");
    EXPECT_EQ(Quorvale::atlasCatalogueFor(2).name, "QuorvaleAssets2x");
    EXPECT_EQ(Quorvale::atlasCatalogueFor(4).name, "QuorvaleAssets4x");
    // A factor with no atlas set of its own, such as 3, gets the 4x one.
    EXPECT_EQ(Quorvale::atlasCatalogueFor(3).name, "QuorvaleAssets4x");
}

TEST_F(QuorvaleLaunchTest, FirstLaunchOnAPhoneRunsTheBenchmarkThenTheSplash) {
    useDevice("phone-960x640-android");
    // Title, message, rate-now, not-now, never: drawn in that order. Later
    // draws (the splash's rings) take the middle value.
    std::vector<double> draws = {0.0, 0.99, 0.5, 0.25, 0.999};
    std::size_t next = 0;
    platform::setRandomSource([&] { return next < draws.size() ? draws[next++] : 0.5; });

    launch(false);
    EXPECT_EQ(app->scaleFactor(), 2);
    EXPECT_EQ(app->queuedCatalogueEntries, static_cast<int>(QuorvaleSounds.entries.size() +
                                                            Quorvale::atlasCatalogueFor(2).entries.size()));
    EXPECT_EQ(app->assetScale, 2);
    EXPECT_EQ(runtime->stage()->stageWidth(), 480);
    EXPECT_EQ(runtime->viewport().width, 960);
    EXPECT_TRUE(ads->calls.empty());

    loadAll();
    ASSERT_NE(root(), nullptr);
    // Layers, bottom to top, the benchmark above everything, and no scene yet.
    ASSERT_EQ(root()->numChildren(), 4);
    EXPECT_EQ(root()->getChildAt(0), root()->sceneView().get());
    EXPECT_EQ(root()->getChildAt(1), root()->transitioner().get());
    EXPECT_EQ(root()->getChildAt(2), root()->alerter().get());
    EXPECT_EQ(root()->getChildAt(3), root()->benchmarker().get());
    EXPECT_EQ(root()->sceneView()->numChildren(), 0);
    EXPECT_TRUE(root()->benchmarker()->screen()->visible());

    // The three services, set up once each.
    ASSERT_GE(ads->calls.size(), 1u);
    EXPECT_EQ(ads->calls[0],
              std::string("init ") + AdMobConsts::BANNER_1_ANDROID + " " + AdMobConsts::BANNER_1_APPLE);
    EXPECT_EQ(AdMobService::getInstance().androidInterstitialID, AdMobConsts::INTERSTITIAL_1_ANDROID);
    EXPECT_EQ(AdMobService::getInstance().appleInterstitialID, AdMobConsts::INTERSTITIAL_1_APPLE);
    EXPECT_TRUE(AdMobService::getInstance().isInitialised());
    EXPECT_EQ(SocialMediaService::getInstance().facebookAppID(), SocialMediaConsts::FACEBOOK_APP_ID);
    EXPECT_EQ(SocialMediaService::getInstance().facebookPageID(), "addLater");
    EXPECT_EQ(SocialMediaService::getInstance().twitterID(), "addLater");
    ASSERT_EQ(rating->configured.size(), 1u);
    const auto& prompt = rating->configured[0];
    EXPECT_EQ(prompt.appID, RatingConsts::APPLE_APP_ID);
    // The draws come back as list indexes: 0.0 gives 0, 0.99 gives 3, 0.5 gives 2, 0.25 gives 1
    // and 0.999 gives 6. The values differ so that a change in the order of drawing shows up here.
    EXPECT_EQ(prompt.title, RatingConsts::TITLE_ARRAY[0]);
    EXPECT_EQ(prompt.message, RatingConsts::MESSAGE_ARRAY[3]);
    EXPECT_EQ(prompt.rateNowText, RatingConsts::RATE_NOW_ARRAY[2]);
    EXPECT_EQ(prompt.notNowText, RatingConsts::NOT_NOW_ARRAY[1]);
    EXPECT_EQ(prompt.neverText, RatingConsts::NEVER_AGAIN_ARRAY[6]);
    EXPECT_EQ(prompt.minLaunchesTillPrompt, 3);
    EXPECT_EQ(prompt.minEventsTillPrompt, 0);
    EXPECT_EQ(prompt.minDaysTillPrompt, 0);
    EXPECT_EQ(prompt.coolDownDaysTillPrompt, 1);
    EXPECT_EQ(rating->launches, 1);

    // The visit is counted before the benchmark ends; its value is not yet stored.
    EXPECT_EQ(DatabaseManager().getNumVisits(), 1);
    EXPECT_EQ(DatabaseManager().getBenchmark(), 0);
    // Reading the file itself proves the visit reached the disk and not just an object in memory.
    EXPECT_NE(readFile(dataDir() / "userGameDataVO.json").find("\"numVisits\":1"), std::string::npos);

    dropAt(600);
    dropAt(650);
    testing::internal::CaptureStderr();
    dropAt(150);
    testing::internal::GetCapturedStderr();

    // 625 is the mean of 600 and 650; the low 150 does not pull it down, as the mean of all three
    // would be about 467.
    EXPECT_EQ(DatabaseManager().getBenchmark(), 625);
    EXPECT_EQ(root()->benchmarker()->parent(), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<SplashModel>(root()->currentModel()), nullptr);
    ASSERT_EQ(root()->sceneView()->numChildren(), 1);
    EXPECT_NE(dynamic_cast<SplashView*>(root()->sceneView()->getChildAt(0)), nullptr);
    EXPECT_EQ(DatabaseManager().getNumVisits(), 1);
}

TEST_F(QuorvaleLaunchTest, SecondLaunchOnADesktopStartsTheSplashAtOnceAndTouchesNoService) {
    useDevice("desktop");
    storeVisits(1);
    launch(true);
    EXPECT_EQ(runtime->viewport().width, 1024);
    EXPECT_EQ(runtime->stage()->stageWidth(), 512);
    // Each line is looked for anywhere in the log, so order and extra lines do not matter. The
    // screen is 1920 wide while the viewport stays at 1024 by 768, which at factor 2 gives the 512
    // by 384 stage.
    for (const char* line :
         {"** Gpu App Props **\n", "stage width: 512\n", "stage height: 384\n", "full screen width: 1920\n",
          "viewport width: 1024\n", "viewport height: 768\n", "scaleFactor: 2\n", "iOS: false\n",
          "isDesktop true\n", "isAndroid false\n", "isIOS false\n"}) {
        EXPECT_NE(startupLog.find(line), std::string::npos) << line << startupLog;
    }

    loadAll();
    ASSERT_NE(root(), nullptr);
    EXPECT_EQ(root()->numChildren(), 3);
    EXPECT_EQ(root()->benchmarker(), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<SplashModel>(root()->currentModel()), nullptr);
    EXPECT_EQ(root()->sceneView()->numChildren(), 1);
    EXPECT_EQ(DatabaseManager().getNumVisits(), 2);
    EXPECT_TRUE(ads->calls.empty());
    EXPECT_TRUE(sharing->calls.empty());
    EXPECT_TRUE(rating->configured.empty());
    EXPECT_EQ(rating->launches, 0);
    EXPECT_FALSE(AdMobService::getInstance().isInitialised());
}

// A first launch left during its benchmark counted its visit: the next one
// does not measure again and the value stays 0.
TEST_F(QuorvaleLaunchTest, ALaunchLeftDuringTheBenchmarkIsNotMeasuredAgain) {
    useDevice("desktop");
    launch(true);
    loadAll();
    ASSERT_NE(root()->benchmarker(), nullptr);
    measure(60);
    // Same order as in TearDown, with the stores forgotten last, so the second launch has to go by
    // the written record.
    app->dispose();
    app.reset();
    runtime.reset();
    platform::LocalStore::forgetOpenStores();

    launch(true);
    loadAll();
    EXPECT_EQ(root()->benchmarker(), nullptr);
    EXPECT_EQ(DatabaseManager().getBenchmark(), 0);
    EXPECT_EQ(DatabaseManager().getNumVisits(), 2);
}

TEST_F(QuorvaleLaunchTest, LoaderBarFollowsTheQueueAndGoesWithThePictureAtTheEnd) {
    useDevice("desktop");
    storeVisits(3);
    launch(true);
    ASSERT_EQ(app->numChildren(), 2);
    EXPECT_EQ(app->getChildAt(0), app->background().get());
    EXPECT_EQ(app->getChildAt(1), app->appLoader().get());
    // The fixture has no launch picture: a plain colour over the viewport.
    EXPECT_EQ(app->background()->width(), 1024);
    EXPECT_EQ(app->background()->height(), 768);
    auto loader = app->appLoader();
    // The bar stands at full width before loading starts and drops to one sixth with the first
    // file.
    EXPECT_EQ(loader->fillBar()->scaleX(), 1);

    frame();  // the root is made; loading starts
    ASSERT_NE(root(), nullptr);
    // After file 1 of 6 the bar is at about 0.167, after file 5 at about 0.833. Until the sixth is
    // in, no scene may start and the picture and bar stay.
    for (int file = 1; file <= 5; ++file) {
        frame();
        EXPECT_NEAR(loader->fillBar()->scaleX(), file / 6.0, 1e-9);
        EXPECT_EQ(root()->currentModel(), nullptr);
        EXPECT_EQ(app->numChildren(), 2);
    }
    frame();
    EXPECT_EQ(app->numChildren(), 0);
    EXPECT_NE(root()->currentModel(), nullptr);
    EXPECT_EQ(app->gpu()->antiAliasing(), 16);
}

TEST_F(QuorvaleLaunchTest, DeactivateStopsTheDisplayAndActivateStartsIt) {
    useDevice("desktop");
    storeVisits(1);
    launch(true);
    loadAll();
    testing::internal::CaptureStderr();
    runtime->setActive(false);
    std::string stopped = testing::internal::GetCapturedStderr();
    EXPECT_EQ(stopped, "Gpu Stop\n");
    EXPECT_FALSE(app->gpu()->isStarted());

    // Stopped, a fade does not move.
    root()->transitioner()->transitionOut({});
    frame(0.25);
    EXPECT_EQ(root()->transitioner()->screenBlack()->alpha(), 0);

    testing::internal::CaptureStderr();
    runtime->setActive(true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Gpu Start\n");
    EXPECT_TRUE(app->gpu()->isStarted());
    // The whole half second is given after the restart, as the time spent stopped does not count
    // towards the fade.
    frame(0.5);
    EXPECT_EQ(root()->transitioner()->screenBlack()->alpha(), 1);
}

TEST_F(QuorvaleLaunchTest, TheBaseApplicationLeavesTheDisplayToItsSubclass) {
    // Opens the two hooks to the test under names of their own. The base gets no runtime, which is
    // enough because both hooks throw.
    class Bare : public GpuApp {
    public:
        Bare() : GpuApp(nullptr) {}
        void gpu() { initGpu(); }
        void rootCreated() { onRootCreated(); }
    };
    Bare bare;
    try {
        bare.gpu();
        // FAIL returns from the test at once when nothing was thrown. An exception that is not a
        // logic_error passes this handler and is reported by the test framework as a failure.
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "[GpuApp] (initGpu) -- This function must be overriden in subclass");
    }
    try {
        bare.rootCreated();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "[GpuApp] (onRootCreated) -- This function must be overriden in subclass");
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "core/Quorvale.h"
#include "core/QuorvaleRoot.h"
#include "core/QuorvaleTheme.h"
#include "database/DatabaseManager.h"
#include "framework/consts/QuorvaleConsts.h"
#include "framework/ui/Alerter.h"
#include "framework/ui/Transitioner.h"
#include "game/model/GameModel.h"
#include "levelSelector/controller/LevelSelectorController.h"
#include "levelSelector/model/LevelSelectorModel.h"
#include "levelSelector/view/QuorvaleLevelMarqueeGallery.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/support/AppTestSupport.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextButton.h"
#include "platform/ui/Theme.h"
#include "services/ads/AdMobService.h"
#include "services/rate/RatingService.h"
#include "services/social/SocialMediaService.h"
#include "support/LevelTiles.h"
#include "support/StoreSandbox.h"

namespace {

// What the run showed, frame by frame.
struct Observed {
    long selectorStart = -1;  // the frame in which the level selector became the scene
    long loadingShown = -1;   // the first frame "Loading..." was up
    long gameStart = -1;      // the first frame level 1's game was the scene
    int gameLevel = 0;
    std::vector<std::string> tileCentreErrors;
    bool galleryWhole = false;
    std::vector<std::pair<long, std::string>> sounds;
};

// The game started as the binary starts it, with a device profile and an
// input script, for a player past the first launch.
class LevelSelectorScriptedTest : public StoreSandbox {
protected:
    void SetUp() override {
        StoreSandbox::SetUp();
        Assets::MANAGER.setRoot({});
        freshLaunch();
    }
    void TearDown() override {
        freshLaunch();
        QuorvaleConsts::setWebModeForTests(std::nullopt);
        platform::Theme::setCurrent(nullptr);
        StoreSandbox::TearDown();
    }
    // Nothing of an earlier launch in this process: a new player past the first
    // launch, no assets, no scheduled work, the services not yet set up.
    static void freshLaunch() {
        Assets::MANAGER.setPlayObserver(nullptr);
        platform::TweenKit::killAll();
        platform::Juggler::main().purge();
        Assets::MANAGER.purge();
        AdMobService::resetForTests();
        RatingService::resetForTests();
        SocialMediaService::resetForTests();
        // The desktop flag is fixed for a run: each launch here is a run of its own.
        QuorvaleConsts::setWebModeForTests(std::nullopt);
        DatabaseManager().clearUserData();
        DatabaseManager().updateNumVisits(1);
        platform::LocalStore::forgetOpenStores();
    }

    // The splash's Start button, bottom right 10 points (scaled) from the edges.
    static testsupport::StagePoint startButtonPoint(const std::string& device) {
        const auto stage = testsupport::stageSizeOf(device);
        const double s = std::min(stage.x / 512, stage.y / 384);
        auto saved = platform::Theme::current();
        platform::Theme::setCurrent(std::make_shared<QuorvaleTheme>());
        platform::TextButton start("Start", "standardButton");
        start.validate();
        platform::Theme::setCurrent(saved);
        return {stage.x - 10 * s - start.width() / 2, stage.y - 10 * s - start.height() / 2};
    }

    Observed run(const std::string& device, const std::string& script, long frames) {
        const auto path = dataDir().parent_path() / "input.txt";
        std::ofstream(path) << script;
        platform::RuntimeOptions options;
        options.device = device;
        options.input = path.string();
        options.frames = frames;
        platform::Runtime runtime(options);
        std::shared_ptr<Quorvale> app;
        Observed seen;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = runtime.run([&](platform::Runtime& rt) {
            QuorvaleConsts::initialise();
            app = platform::make<Quorvale>(&rt);
            rt.overlay()->addChild(app);
            app->launch();
            Assets::MANAGER.setPlayObserver(
                [&](const std::string& name, double, int, const platform::SoundTransform&,
                    const platform::SoundChannelPtr&) { seen.sounds.emplace_back(rt.frameCount(), name); });
            rt.stage()->addEventListener(platform::EventType::ENTER_FRAME, [&, device](platform::Event&) {
                observe(device, *app, rt.frameCount(), seen);
            });
        });
        testing::internal::GetCapturedStdout();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 0) << log;
        Assets::MANAGER.setPlayObserver(nullptr);
        if (app) app->dispose();
        return seen;
    }

    static void observe(const std::string& device, Quorvale& app, long frame, Observed& seen) {
        QuorvaleRoot* root = app.quorvaleRoot();
        if (!root || !root->currentModel()) return;
        const auto& model = root->currentModel();
        if (seen.selectorStart < 0 && std::dynamic_pointer_cast<LevelSelectorModel>(model))
            seen.selectorStart = frame - 1;  // it started inside the previous frame's fade
        if (seen.loadingShown < 0 && root->alerter()->messageText()->visible() &&
            root->alerter()->messageText()->text() == "Loading...")
            seen.loadingShown = frame;
        if (auto game = std::dynamic_pointer_cast<GameModel>(model); game && seen.gameStart < 0) {
            seen.gameStart = frame;
            seen.gameLevel = game->level();
        }
        if (seen.selectorStart >= 0 && frame == seen.selectorStart + testsupport::kLevelTilesRestFrames + 5) {
            auto controller = std::dynamic_pointer_cast<LevelSelectorController>(root->currentController());
            if (!controller) return;
            const auto& gallery = *controller->view()->gallery();
            const auto stage = testsupport::stageSizeOf(device);
            auto g = gallery.getBounds(nullptr);
            seen.galleryWhole = g.x >= 0 && g.y >= 0 && g.x + g.width <= stage.x && g.y + g.height <= stage.y;
            int level = 1;
            for (const auto& tile : gallery.items()) {
                auto b = tile->getBounds(nullptr);
                const auto p = testsupport::levelTilePoint(device, level);
                if (std::abs(b.x + b.width / 2 - p.x) > 0.01 || std::abs(b.y + b.height / 2 - p.y) > 0.01) {
                    std::ostringstream os;
                    os << "level " << level << ": tile at " << b.x + b.width / 2 << "," << b.y + b.height / 2
                       << ", helper says " << p.x << "," << p.y;
                    seen.tileCentreErrors.push_back(os.str());
                }
                ++level;
            }
        }
    }

    static std::string touch(long frame, testsupport::StagePoint p) {
        std::ostringstream os;
        os << frame << " touch " << p.x << " " << p.y << " began\n"
           << frame + 1 << " touch " << p.x << " " << p.y << " ended\n";
        return os.str();
    }
};

// Start pressed at frame 60 and released at 61 fades the splash out over 30
// frames; the level selector then starts in frame 91.
constexpr long kStartTap = 60;
constexpr long kSelectorStart = kStartTap + 31;

TEST_F(LevelSelectorScriptedTest, ANewPlayerTapsALockedTileThenLevelOneOnEachDevice) {
    for (const char* device : {"desktop", "phone-960x640-ios", "tablet-2048x1536-ios", "phone-480x320-ios",
                               "tablet-1280x800-android"}) {
        SCOPED_TRACE(device);
        freshLaunch();
        // The locked tile at the first frame that takes a tap, level 1 once the tiles rest.
        const long lockedTap = kSelectorStart + testsupport::kLevelTileFirstTapFrames;
        const long levelTap = kSelectorStart + testsupport::kLevelTilesRestFrames + 10;
        const std::string script = touch(kStartTap, startButtonPoint(device)) +
                                   touch(lockedTap, testsupport::levelTilePoint(device, 2)) +
                                   touch(levelTap, testsupport::levelTilePoint(device, 1));
        const Observed seen = run(device, script, levelTap + 13 + 32);

        EXPECT_EQ(seen.selectorStart, kSelectorStart);
        EXPECT_TRUE(seen.tileCentreErrors.empty()) << seen.tileCentreErrors.front();
        EXPECT_TRUE(seen.galleryWhole);
        // The locked tile answered at once with its trill, and started nothing.
        std::map<std::string, std::vector<long>> at;
        for (const auto& [frame, name] : seen.sounds) at[name].push_back(frame);
        EXPECT_EQ(at["trill"], std::vector<long>{lockedTap});
        EXPECT_EQ(at["clackDrop"], std::vector<long>{levelTap});
        // Level 1: "Loading..." after the 0.2 s lift, then the half-second fade, then its game.
        EXPECT_EQ(seen.loadingShown, levelTap + 13);
        EXPECT_EQ(seen.gameStart, levelTap + 13 + 31);
        EXPECT_EQ(seen.gameLevel, 1);
        platform::LocalStore::forgetOpenStores();
        auto history = DatabaseManager().getUserLevelHistory();
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0]->level, 1);
        EXPECT_FALSE(history[0]->isLocked);
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "assets/QuorvaleSounds.h"
#include "core/QuorvaleRoot.h"
#include "database/DatabaseManager.h"
#include "framework/ui/Alerter.h"
#include "framework/ui/Transitioner.h"
#include "framework/ui/gallery/LevelMarqueeScoreType.h"
#include "game/controller/GameController.h"
#include "game/model/GameModel.h"
#include "game/model/GameModelConsts.h"
#include "game/view/ViewTestSupport.h"
#include "levelSelector/controller/LevelSelectorController.h"
#include "levelSelector/model/LevelSelectorEvent.h"
#include "levelSelector/model/LevelSelectorModel.h"
#include "levelSelector/model/LevelSelectorModelVO.h"
#include "levelSelector/view/LevelSelectorView.h"
#include "levelSelector/view/QuorvaleLevelMarquee.h"
#include "levelSelector/view/QuorvaleLevelMarqueeGallery.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/TouchProcessor.h"
#include "platform/audio/SoundMixer.h"
#include "platform/support/AppTestSupport.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextButton.h"
#include "results/model/ResultsModel.h"
#include "splash/controller/SplashController.h"
#include "splash/model/SplashModel.h"
#include "splash/view/SplashView.h"
#include "support/LevelTiles.h"
#include "support/StoreSandbox.h"

namespace {

using Lines = std::vector<std::string>;

// Opens the game screen tests' loading of the built atlases to these tests.
struct Atlases : viewtest::GameViewTest {
    using GameViewTest::loadAtlases;
};

// The menu sounds and level 1's score from the built assets.
void loadMenuSounds() {
    platform::AssetCatalogue menu{"menuSounds", {}};
    // The kind of an entry decides which names count: a Sound passes with one of the four names,
    // an entry of another kind only as level1Score.
    for (const auto& entry : QuorvaleSounds.entries)
        if (entry.kind == platform::AssetKind::Sound
                ? (entry.name == "levelSelector1" || entry.name == "suctionCup" ||
                   entry.name == "clackDrop" || entry.name == "trill")
                : entry.name == "level1Score")
            menu.entries.push_back(entry);
    testsupport::loadAssets(menu.entries);
}

// The defaults describe an open, unvisited level, so a case spells out only what differs from
// that.
LevelHistoryVOPtr entry(int level, int accuracy, bool locked = false, bool visited = false) {
    auto e = std::make_shared<LevelHistoryVO>();
    e->level = level;
    e->accuracy = accuracy;
    e->isLocked = locked;
    e->visited = visited;
    return e;
}

// Reads through a newly made DatabaseManager and keeps stored order and duplicates, so comparing
// the result with a list checks the order too.
std::vector<int> storedLevels() {
    std::vector<int> levels;
    for (const auto& e : DatabaseManager().getUserLevelHistory()) levels.push_back(e->level);
    return levels;
}

// One sound the game asked for: when (seconds into the test), what, how.
struct Played {
    // Copied from now_, which moves on only after the stage and the scheduler have run: a sound
    // made in the nth frame carries (n - 1) / 60, and sounds of one frame share a time.
    double at;
    std::string name;
    double startMs;
    int loops;
    double volume;
    // May be null, so the tests check it before use. Keeping it here lets them ask whether a sound
    // still plays after its scene has closed.
    platform::SoundChannelPtr channel;
};

// The level selector on the game's real root, with the built atlases and menu
// sounds, the game's theme, a desktop stage, a player record of its own, and
// every sound the game plays written down (mixed by a mixer of the test's).
class LevelSelectorTest : public StoreSandbox {
protected:
    void SetUp() override {
        StoreSandbox::SetUp();
        Atlases::loadAtlases();
        loadMenuSounds();
        auto& env = platform::Environment::current();
        platform::DeviceProfile::find("desktop")->apply(env, 1024, 768);
        env.stage = stage_;
        QuorvaleConsts::setWebModeForTests(true);
        DatabaseManager().updateNumVisits(4);
        touches_.setStage(stage_);
        Assets::MANAGER.setMixer(&mixer_);
        Assets::MANAGER.setPlayObserver([this](const std::string& name, double startMs, int loops,
                                               const platform::SoundTransform& transform,
                                               const platform::SoundChannelPtr& channel) {
            played_.push_back({now_, name, startMs, loops, transform.volume, channel});
        });
    }
    void TearDown() override {
        if (root_) root_->dispose();
        Assets::MANAGER.setPlayObserver(nullptr);
        Assets::MANAGER.setMixer(nullptr);
        QuorvaleConsts::setWebModeForTests(std::nullopt);
        StoreSandbox::TearDown();
    }

    // The root as start-up makes it, with the level selector as its first scene.
    void startSelector() {
        // The model is built in the init call below and reads the record there, so a test stores
        // its history before calling this.
        root_ = platform::make<QuorvaleRoot>();
        stage_->addChild(root_);
        root_->init(std::make_shared<LevelSelectorController>(), std::make_shared<LevelSelectorModel>());
    }
    LevelSelectorView& view() const {
        // Works only while the level selector is the current scene; after the switch to the game
        // the cast gives null.
        auto controller = std::dynamic_pointer_cast<LevelSelectorController>(root_->currentController());
        EXPECT_TRUE(controller);
        return *controller->view();
    }
    // Item i is the tile of level i + 1, an order tapTile relies on. The static cast takes each
    // gallery item to be a QuorvaleLevelMarquee.
    std::vector<std::shared_ptr<QuorvaleLevelMarquee>> tiles() const {
        std::vector<std::shared_ptr<QuorvaleLevelMarquee>> out;
        for (const auto& item : view().gallery()->items())
            out.push_back(std::static_pointer_cast<QuorvaleLevelMarquee>(item));
        return out;
    }
    // One frame moves the stage, then the scheduler, then the test clock, each by a sixtieth of a
    // second; frames(100) is about 1.67 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            stage_->advanceTime(1.0 / 60);
            platform::Juggler::main().advanceTime(1.0 / 60);
            now_ += 1.0 / 60;
        }
    }
    void tapTile(int level) {
        // Levels count from 1 and at() throws for a level without a tile. The bounds are read anew
        // for each tap, so a tile that is still moving is hit where it stands now.
        auto b = tiles().at(static_cast<std::size_t>(level - 1))->getBounds(nullptr);
        tap(b.x + b.width / 2, b.y + b.height / 2);
    }
    // No frame passes between down and up, so anything the tap sets in motion advances only with
    // the next frames().
    void tap(double x, double y) {
        touches_.pointerDown(x, y);
        touches_.pointerUp(x, y);
    }
    // Passing from leaves out sounds already checked: after the music and eight entrance sounds,
    // playedNames(9) holds just what came later.
    Lines playedNames(std::size_t from = 0) const {
        Lines names;
        for (std::size_t i = from; i < played_.size(); ++i) names.push_back(played_[i].name);
        return names;
    }

    // Declared first among these members, so it copies the environment before the others are built
    // and, as members are destroyed in reverse, puts it back after they are gone.
    apptest::EnvironmentGuard guard_;
    std::shared_ptr<platform::Stage> stage_ = platform::make<platform::Stage>(512, 384);
    platform::TouchProcessor touches_;
    platform::SoundMixer mixer_;
    std::vector<Played> played_;
    double now_ = 0;
    std::shared_ptr<QuorvaleRoot> root_;
};

TEST_F(LevelSelectorTest, BuildingTheSceneOpensLevelsByTheRecordAndTheUnlockFlag) {
    const struct {
        const char* what;
        std::vector<LevelHistoryVOPtr> history;
        bool flag;
        // The complete list expected in the store after the build, not only the newly opened
        // level. With 1, 2 and 4 stored and the flag set nothing is added: 4 is there already, and
        // neither 3 nor 5 appears.
        std::vector<int> opened;
    } cases[] = {
        {"a new player", {}, false, {1}},
        {"a new player with the flag", {}, true, {1}},
        {"three levels and the flag", {entry(1, 80), entry(2, 90), entry(3, 76)}, true, {1, 2, 3, 4}},
        {"the next level already there", {entry(1, 80), entry(2, 90), entry(4, 0)}, true, {1, 2, 4}},
        {"no flag", {entry(1, 80), entry(2, 30)}, false, {1, 2}},
        {"all eight open",
         {entry(1, 80), entry(2, 80), entry(3, 80), entry(4, 80), entry(5, 80), entry(6, 80), entry(7, 80),
          entry(8, 80)},
         true,
         {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DatabaseManager db;
        db.updateUserLevelHistory(c.history);
        db.updateLevelUnlock(c.flag);
        // The capture spans the model's construction alone, so log holds just what that build
        // reported.
        testing::internal::CaptureStderr();
        LevelSelectorModel model;
        const std::string log = testing::internal::GetCapturedStderr();
        // Written through: a fresh read of the file agrees.
        platform::LocalStore::forgetOpenStores();
        EXPECT_EQ(storedLevels(), c.opened);
        // Building the model uses the flag up, even where there was nothing left to open. That
        // keeps the second build below from opening a further level.
        EXPECT_FALSE(DatabaseManager().getLevelUnlock());
        // Compares two truths: the log must be empty in every case but the last, where the flag
        // asks for a level beyond the eighth and the model has to report it. The std::string makes
        // this a comparison of text, not of pointers.
        EXPECT_EQ(log.empty(), std::string(c.what) != "all eight open") << log;
        // Only where the build made the list longer is its last level a new one, such as 1 for a
        // new player or 4 after three entries; that one must be open, unvisited and without a
        // score.
        for (const auto& e : DatabaseManager().getUserLevelHistory())
            if (e->level == c.opened.back() && c.opened.size() > c.history.size()) {
                EXPECT_FALSE(e->isLocked);
                EXPECT_FALSE(e->visited);
                EXPECT_EQ(e->accuracy, 0);
            }
        // A second build opens nothing more.
        LevelSelectorModel again;
        EXPECT_EQ(storedLevels(), c.opened);
    }
}

TEST_F(LevelSelectorTest, TilesShowTheStoredEntriesTheLastOneWinningAndDamagedOnesWithinBounds) {
    // Damaged records among good ones: level 2 occurs twice and the later 50 replaces 74, -5 and
    // 140 show as 0 and 100, and levels 0 and 9 have no tile. Level 5 is stored as locked while 6
    // to 8 are not stored at all; both kinds give a locked tile.
    DatabaseManager().updateUserLevelHistory({entry(1, 83, false, true), entry(2, 74), entry(3, -5),
                                              entry(4, 140), entry(0, 99), entry(9, 60), entry(5, 75, true),
                                              entry(2, 50)});
    // The faults are reported while the scene is being built, so the capture has to enclose
    // startSelector().
    testing::internal::CaptureStderr();
    startSelector();
    const std::string log = testing::internal::GetCapturedStderr();
    for (const char* fault : {"level 0 matches no tile", "level 9 matches no tile",
                              "level 3 has a stored accuracy of -5", "level 4 has a stored accuracy of 140"})
        EXPECT_NE(log.find(fault), std::string::npos) << fault << " in\n" << log;

    auto shown = tiles();
    ASSERT_EQ(shown.size(), 8u);
    const struct {
        bool locked;
        const char* text;
        // Only the 50% tile is red. The 0% shown for the stored -5 keeps the plain style, like 83%
        // and 100%.
        const char* style;
    } expected[] = {
        {false, "Accuracy: 83%", "extraSmallLabel"},
        {false, "Accuracy: 50%", "extraSmallLabelRed"},
        {false, "Accuracy: 0%", "extraSmallLabel"},
        {false, "Accuracy: 100%", "extraSmallLabel"},
        {true, "", ""},
        {true, "", ""},
        {true, "", ""},
        {true, "", ""},
    };
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const auto& tile = *shown[i];
        EXPECT_EQ(tile.level(), static_cast<int>(i) + 1);
        EXPECT_EQ(tile.locked(), expected[i].locked);
        // A locked tile has a padlock and neither label, so the loop moves on before the label
        // checks, which would dereference null.
        if (expected[i].locked) {
            EXPECT_TRUE(tile.padlock());
            EXPECT_FALSE(tile.levelLabel() || tile.scoreLabel());
            continue;
        }
        // ASSERT rather than EXPECT, because the checks below dereference both labels.
        ASSERT_TRUE(tile.levelLabel() && tile.scoreLabel());
        EXPECT_EQ(tile.levelLabel()->text(), std::to_string(i + 1));
        EXPECT_EQ(tile.levelLabel()->styleName(), "largeLabel");
        EXPECT_EQ(tile.scoreLabel()->text(), expected[i].text);
        EXPECT_EQ(tile.scoreLabel()->styleName(), expected[i].style);
    }
    EXPECT_TRUE(shown[0]->visited());
    // The records the model built: the game's tile kind, centred, in percentages.
    for (const auto& vo :
         std::dynamic_pointer_cast<LevelSelectorModel>(root_->currentModel())->galleryData()) {
        EXPECT_TRUE(vo->isCentered);
        EXPECT_EQ(vo->scoringType, LevelMarqueeScoreType::SCORING_TYPE_PERCENTAGE);
        EXPECT_TRUE(vo->bgTexture && vo->lockTexture && vo->starOnTexture && vo->starOffTexture);
    }
    // The stored values themselves are left as they were.
    EXPECT_EQ(DatabaseManager().getUserLevelHistory()[2]->accuracy, -5);
}

TEST_F(LevelSelectorTest, ItsSoundsComeAsTheTilesEnterAndAreTouchedAndEndWithTheScene) {
    startSelector();
    // The music at once, from its start, looping, at half volume.
    ASSERT_FALSE(played_.empty());
    EXPECT_EQ(played_[0].name, "levelSelector1");
    EXPECT_EQ(played_[0].startMs, 0);
    EXPECT_EQ(played_[0].loops, 99999);
    ASSERT_TRUE(played_[0].channel);
    EXPECT_DOUBLE_EQ(played_[0].channel->soundTransform().volume, 0.5);

    // A soft "suctionCup" as each tile's entrance starts, 0.15 s apart.
    frames(100);
    const auto tiles = static_cast<std::size_t>(GameModelConsts::NUM_LEVELS);
    ASSERT_EQ(played_.size(), tiles + 1);
    for (std::size_t i = 1; i <= tiles; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(played_[i].name, "suctionCup");
        EXPECT_NEAR(played_[i].at, static_cast<double>(i - 1) * 0.15, 1.5 / 60);
        EXPECT_DOUBLE_EQ(played_[i].volume, 0.2);
    }

    // A locked tile trills every time; an open one clacks once, and then nothing sounds.
    tapTile(6);
    frames(15);
    tapTile(6);
    frames(15);
    tapTile(1);
    tapTile(1);
    tapTile(6);
    EXPECT_EQ(playedNames(9), (Lines{"trill", "trill", "clackDrop"}));
    for (std::size_t i = 9; i < played_.size(); ++i) EXPECT_DOUBLE_EQ(played_[i].volume, 1);

    // The scene fades out and closes: the music stops with it.
    auto music = played_[0].channel;
    EXPECT_TRUE(music->isPlaying());
    frames(13 + 31);
    EXPECT_TRUE(std::dynamic_pointer_cast<GameModel>(root_->currentModel()));
    EXPECT_FALSE(music->isPlaying());
    for (const auto& p : played_) {
        if (p.channel) {
            EXPECT_FALSE(p.channel->isPlaying()) << p.name;
        }
    }
}

TEST_F(LevelSelectorTest, ANewPlayerChoosesLevelOneAndGetsLoadingTheFadeAndLevelOnesGame) {
    startSelector();
    EXPECT_EQ(storedLevels(), std::vector<int>{1});
    frames(100);
    // Held weakly so that the test does not keep the model alive itself; expired() at the end then
    // shows that the switch released it.
    std::weak_ptr<LevelSelectorModel> selectorModel =
        std::dynamic_pointer_cast<LevelSelectorModel>(root_->currentModel());
    auto* view = &this->view();
    const auto& alerter = *root_->alerter();
    const auto& curtain = *root_->transitioner();

    // A locked tile starts nothing.
    tapTile(2);
    // More than twice the 13 frames a lift takes, so a sequence wrongly started by the locked tile
    // would have shown its text by now.
    frames(30);
    EXPECT_FALSE(alerter.messageText()->visible());
    EXPECT_EQ(curtain.screenBlack()->alpha(), 0);

    tapTile(1);
    frames(6);
    tapTile(3);  // during the lift: a locked tile, then the chosen one again
    tapTile(1);
    // 6 + 7 frames make up the 13 of the lift, counted from the first tap. Had the taps in between
    // restarted it, the text would not be up yet.
    frames(7);
    EXPECT_TRUE(alerter.messageText()->visible());
    EXPECT_EQ(alerter.messageText()->text(), "Loading...");
    EXPECT_TRUE(DatabaseManager().getUserLevelHistory()[0]->visited) << "marked in the live record";
    frames(15);
    // 15 of the fade's 31 frames have passed, so the black must lie strictly between clear and
    // full.
    EXPECT_GT(curtain.screenBlack()->alpha(), 0);
    EXPECT_LT(curtain.screenBlack()->alpha(), 1);
    tapTile(1);  // during the fade-out
    // Level 1 has been tapped three times by now, before the lift, during it and during the fade,
    // yet only the first tap may clack.
    EXPECT_EQ(
        std::count_if(played_.begin(), played_.end(), [](const Played& p) { return p.name == "clackDrop"; }),
        1);
    // Completes the fade: 15 + 16 = 31 frames.
    frames(16);

    // The game scene of level 1, built once, under the still-shown "Loading..." text
    // (or the game's own alert once it has one).
    auto game = std::dynamic_pointer_cast<GameModel>(root_->currentModel());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->level(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<GameController>(root_->currentController()));
    EXPECT_TRUE(view->isDisposed());
    // Another second, in which a switch queued by one of the extra taps would replace the game
    // with a second model.
    frames(60);
    EXPECT_EQ(root_->currentModel(), game) << "one scene switch only";
    EXPECT_TRUE(selectorModel.expired());
    EXPECT_EQ(Item::liveCount(), 0);
}

TEST_F(LevelSelectorTest, ALevelChosenBeforeTheEntranceEndsLeavesNoEntranceWorkOrSoundBehind) {
    // Taken before the scene exists, so the comparison at the end sees only items this test left
    // behind.
    const int itemsBefore = Item::liveCount();
    startSelector();
    // Three frames are 0.05 s, while the second tile is not due until 0.15 s.
    frames(3);
    tapTile(1);  // the other tiles have not begun to enter
    frames(13 + 31);
    ASSERT_TRUE(std::dynamic_pointer_cast<GameModel>(root_->currentModel()));
    const std::size_t soundsAtClose = played_.size();
    // 1.5 s more, beyond the 1.05 s at which the last tile would have entered; an entrance still
    // scheduled would be heard now.
    frames(90);
    EXPECT_EQ(played_.size(), soundsAtClose) << "no suctionCup under the next scene";
    // Only the entrances that began before the scene closed were heard.
    EXPECT_LT(
        std::count_if(played_.begin(), played_.end(), [](const Played& p) { return p.name == "suctionCup"; }),
        8);
    EXPECT_EQ(Item::liveCount(), itemsBefore);
    for (const auto& p : played_) {
        if (p.channel) {
            EXPECT_FALSE(p.channel->isPlaying()) << p.name;
        }
    }
}

// What a scene leaves running or alive, counted across the whole stage.
struct Census {
    int displayObjects, textures, tweens, scheduled, frameListeners, models, views, controllers;
    // Compares all the counts, so a difference in any one of them fails the test.
    bool operator==(const Census&) const = default;
};

// Lets a failed EXPECT_EQ print the counts by name.
std::ostream& operator<<(std::ostream& os, const Census& c) {
    return os << "objects " << c.displayObjects << ", textures " << c.textures << ", tweens " << c.tweens
              << ", scheduled " << c.scheduled << ", frame listeners " << c.frameListeners << ", models "
              << c.models << ", views " << c.views << ", controllers " << c.controllers;
}

// Counts the object's own listeners and, for a container, those of everything below it. Objects
// that are off the stage are not reached.
std::size_t frameListenersIn(const platform::DisplayObject& object) {
    std::size_t n = object.listenerCount(platform::EventType::ENTER_FRAME);
    if (auto* container = dynamic_cast<const platform::DisplayObjectContainer*>(&object))
        for (const auto& child : container->children()) n += frameListenersIn(*child);
    return n;
}

TEST_F(LevelSelectorTest, TwoRoundsFromTheSplashThroughLevelOneAndResultsLeaveTheCountsAsTheyWere) {
    root_ = platform::make<QuorvaleRoot>();
    stage_->addChild(root_);
    root_->init(std::make_shared<SplashController>(), std::make_shared<SplashModel>());
    // Live counts are compared, not objects, because each round builds new scenes; the counts
    // match only if the old ones are gone.
    auto census = [this] {
        return Census{platform::DisplayObject::liveCount(),
                      platform::Texture::liveCount(),
                      platform::TweenKit::numTweens(),
                      platform::Juggler::main().numObjects(),
                      static_cast<int>(frameListenersIn(*stage_)),
                      OrvaneModel::liveCount(),
                      OrvaneView::liveCount(),
                      OrvaneController::liveCount()};
    };

    auto splash = std::dynamic_pointer_cast<SplashController>(root_->currentController());
    ASSERT_TRUE(splash);
    splash->view()->startButton()->press();
    splash->view()->startButton()->release(true);
    // Held any longer, this pointer would keep the splash controller alive and spoil the census,
    // which expects a single controller.
    splash.reset();
    frames(32);

    std::vector<Census> atSelector;
    // Two full rounds and a third pass that only takes the census of the last return and then
    // leaves the loop.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(std::dynamic_pointer_cast<LevelSelectorModel>(root_->currentModel()));
        frames(120);  // the entrance over, the scene switched from released
        atSelector.push_back(census());
        if (round == 2) break;

        tapTile(1);
        frames(13 + 31);
        auto game = std::dynamic_pointer_cast<GameModel>(root_->currentModel());
        ASSERT_TRUE(game);
        ASSERT_EQ(game->level(), 1);
        frames(10);
        // The level ends as the game screen ends it, without a fade.
        testing::internal::CaptureStdout();
        root_->currentController()->close(nullptr, game);
        testing::internal::GetCapturedStdout();
        // Gives up the test's own hold on the game model, which would otherwise be counted. The
        // results and next pointers end with the loop body.
        game.reset();
        auto results = std::dynamic_pointer_cast<ResultsModel>(root_->currentModel());
        ASSERT_TRUE(results);
        frames(40);
        // The results' Next, as the results screen will send it.
        auto next = std::make_shared<OrvaneNextSceneVO>();
        next->type = OrvaneEvent::NEXT_SCENE;
        next->controller = std::make_shared<LevelSelectorController>();
        next->model = std::make_shared<LevelSelectorModel>();
        // Sent through the results model, this switches scenes without waiting for a fade: the
        // next pass finds the selector current before a frame has run.
        results->dispatchUpdate(next);
    }
    // The root's alert layer lives for the whole run and keeps the faces of the
    // last alerts it drew: the first return may hold one texture more than the
    // first visit, and from then on nothing changes.
    Census first = atSelector[0];
    // Only the texture count may grow, by one at most. Taking over the new value then lets the
    // whole-struct comparison check the other seven counts strictly.
    EXPECT_LE(atSelector[1].textures - first.textures, 1);
    first.textures = atSelector[1].textures;
    EXPECT_EQ(atSelector[1], first);
    EXPECT_EQ(atSelector[2], atSelector[1]);
    EXPECT_EQ(atSelector[0].models, 1) << "the level selector's model alone";
    EXPECT_EQ(atSelector[0].controllers, 1);
    // Playing level 1 twice this way and passing through the results has opened no further level.
    EXPECT_EQ(storedLevels(), std::vector<int>{1});
}

}  // namespace

// A tap on a tile's resting centre opens its level on every frame of the
// entrance, from the first frame of the scene to the rest: a tile still
// waiting to enter, or entering, takes it as well as a resting one.
TEST_F(LevelSelectorTest, EveryOpenTileTakesATapOnEveryFrameOfTheEntrance) {
    std::vector<LevelHistoryVOPtr> history;
    for (int level = 1; level <= GameModelConsts::NUM_LEVELS; ++level) history.push_back(entry(level, 80));
    DatabaseManager().updateUserLevelHistory(history);
    auto& env = platform::Environment::current();
    for (int level = 1; level <= GameModelConsts::NUM_LEVELS; ++level) {
        std::vector<int> ignored;
        const auto point = testsupport::levelTilePoint("desktop", level);
        for (int frame = testsupport::kLevelTileFirstTapFrames;
             frame <= testsupport::kLevelTilesRestFrames + 2; ++frame) {
            startSelector();
            frames(frame);
            tap(point.x, point.y);
            frames(14);  // the lift's 0.2 s, before the fade-out ends
            auto model = std::dynamic_pointer_cast<LevelSelectorModel>(root_->currentModel());
            if (!model || model->chosenLevel() != level) ignored.push_back(frame);
            root_->dispose();
            root_.reset();
            stage_->removeChildren(0, -1, true);
            platform::TweenKit::killAll();
            platform::Juggler::main().purge();
            env.stage = stage_;
        }
        std::string frameList;
        for (int f : ignored) frameList += " " + std::to_string(f);
        EXPECT_TRUE(ignored.empty()) << "level " << level << " ignored the taps of frames" << frameList;
    }
}

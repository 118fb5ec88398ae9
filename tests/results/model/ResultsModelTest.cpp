/*
 * Builds ResultsModel on a sandboxed record and checks what it stores, announces and shares. The
 * storing happens in the constructor, so the record tests seed through one DatabaseManager, build
 * a model and read back through another; reread() first drops the open stores, so its answers come
 * from disk and not from memory. The event tests listen for "update" on a model and follow it
 * through start, fade-out and close. SetUp replaces process-wide state (random source, web mode,
 * sharing extension) that TearDown has to put back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/DatabaseManager.h"
#include "framework/consts/QuorvaleConsts.h"
#include "framework/utils/ImageUtils.h"
#include "game/model/gardenModel/GardenModel.h"
#include "platform/app/Environment.h"
#include "platform/app/Random.h"
#include "platform/storage/StoreFileWriter.h"
#include "platform/support/AppTestSupport.h"
#include "results/model/ResultsModel.h"
#include "services/social/SocialMediaService.h"
#include "store/controller/StoreController.h"
#include "store/model/StoreModel.h"
#include "support/FlowerRecords.h"
#include "support/NativeDoubles.h"
#include "support/StoreSandbox.h"

namespace {

using Lines = std::vector<std::string>;

// Counts the record's writes and makes them as the game does.
class CountingWriter : public platform::StoreFileWriter {
public:
    std::optional<std::string> write(const std::filesystem::path& target, const std::string& bytes) override {
        // The count rises before the write is tried, so a failed attempt counts too. The inner
        // writer's result goes back unchanged, and the store sees the same outcome as without the
        // counter.
        ++writes;
        return atomic_.write(target, bytes);
    }
    int writes = 0;

private:
    platform::AtomicFileWriter atomic_;
};

class ResultsModelTest : public StoreSandbox {
protected:
    void SetUp() override {
        StoreSandbox::SetUp();
        platform::SharingExtension::setInstance(sharing_);
        // Web mode stands for the desktop, where the model has no social media service. The
        // sharing test turns it off for its phone cases.
        QuorvaleConsts::setWebModeForTests(true);
        // A constant draw keeps the generated flowers the same from run to run.
        platform::setRandomSource([] { return 0.5; });
    }
    void TearDown() override {
        // These overrides are static and would outlast the fixture, so each is undone here. The
        // sandbox set up first is torn down last.
        platform::setRandomSource({});
        platform::SharingExtension::setInstance(nullptr);
        QuorvaleConsts::setWebModeForTests(std::nullopt);
        StoreSandbox::TearDown();
    }

    // A record with levels 1 .. numOpen open, each at the given best accuracy and flow.
    static void seedLevels(int numOpen, int accuracy = 0, int flow = 0) {
        // The stored history is replaced as a whole, so a loop can seed again for each row. Level
        // n ends up at index n - 1, which is why the tests read history[1] for level 2.
        DatabaseManager db;
        std::vector<LevelHistoryVOPtr> history;
        for (int level = 1; level <= numOpen; ++level) {
            auto entry = std::make_shared<LevelHistoryVO>();
            entry->level = level;
            entry->accuracy = accuracy;
            entry->flow = flow;
            entry->isLocked = false;
            history.push_back(entry);
        }
        db.updateUserLevelHistory(history);
    }
    // The level's flowers as the garden invents them when it opens.
    static std::vector<FlowerVOPtr> levelFlowers(int level) {
        auto stage = std::make_shared<platform::EventDispatcher>();
        // The garden serves as a generator here: a bare dispatcher takes the place of its stage,
        // and it is closed as soon as the flowers exist. They live on as shared records. Level 1
        // yields one flower, levels 2 and 3 yield two, and the tests count on those sizes.
        auto garden = std::make_shared<GardenModel>(stage, ImageUtils::appWidth());
        auto flowers = garden->generateFlowerVOVect(level);
        garden->close();
        return flowers;
    }
    static LevelResultsVOPtr results(int level, int accuracy, double flow, bool withFlowers = false) {
        auto vo = std::make_shared<LevelResultsVO>();
        vo->level = level;
        vo->accuracyPercentage = accuracy;
        vo->longestStreak = 12;
        vo->flowScore = flow;
        // Flowers are made on request, as tests of scores, events or sharing have no use for them.
        if (withFlowers) vo->flowerData = levelFlowers(level);
        return vo;
    }
    // The record as the next launch reads it.
    static DatabaseManager reread() {
        // Without this the new manager could answer from the store already open in memory, and a
        // change that was not written would pass for a stored one.
        platform::LocalStore::forgetOpenStores();
        return DatabaseManager();
    }

    apptest::EnvironmentGuard environment_;
    std::shared_ptr<FakeSharingExtension> sharing_ = std::make_shared<FakeSharingExtension>();
};

// Three conditions must hold together before the flag is set. The rows break them one at a time:
// 75 on level 2 of 2 misses the accuracy by one, level 3 of 4 is not the newest, and level 8 of 8
// is at the limit even with 100.
TEST_F(ResultsModelTest, TheUnlockFlagIsSetOnlyAboveSeventyFiveOnTheNewestOfFewerThanEightLevels) {
    const struct {
        const char* name;
        int numOpen, level, accuracy;
        bool flagBefore, flagAfter;
    } cases[] = {
        {"75 on the newest level", 2, 2, 75, false, false},
        {"76 on the newest level", 2, 2, 76, false, true},
        {"the first level, newest of one", 1, 1, 100, false, true},
        {"level 3 with 4 open", 4, 3, 100, false, false},
        {"8 open", 8, 8, 100, false, false},
        // Not set means not written: a flag the level selector has not yet
        // cleared is not cleared here either.
        {"a poor result leaves a set flag", 3, 3, 40, true, true},
        {"an old level leaves a set flag", 3, 1, 100, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seedLevels(c.numOpen);
        // The starting flag has to be in the record before the model is built, because building it
        // is what decides the flag.
        DatabaseManager().updateLevelUnlock(c.flagBefore);
        ResultsModel model(results(c.level, c.accuracy, 5));
        // The first check sees the record in memory, the second the file. A flag changed but not
        // written would pass here and fail on the next line.
        EXPECT_EQ(DatabaseManager().getLevelUnlock(), c.flagAfter);
        EXPECT_EQ(reread().getLevelUnlock(), c.flagAfter);
    }
}

// The two bests are kept apart: 60 with 7.8 against a stored 80 and 6 leaves the 80 and raises the
// flow to 7. The flow loses its fraction, so 6.99 is stored as 6 and a gain of less than a whole
// point does not show.
TEST_F(ResultsModelTest, TheLevelKeepsItsBestAccuracyAndItsBestFlowTruncated) {
    const struct {
        const char* name;
        int accuracy;
        double flow;
        int storedAccuracy, storedFlow;
    } cases[] = {
        {"worse on both", 70, 5.9, 80, 6},
        {"equal on both", 80, 6.0, 80, 6},
        {"better accuracy, flow a fraction above", 90, 6.99, 90, 6},
        {"better flow", 60, 7.8, 80, 7},
        {"best flow", 81, 10, 81, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seedLevels(3, 80, 6);
        // An entry changed in memory alone, as the level selector marks a visit:
        // it reaches the disk with the history's write, changed or not.
        DatabaseManager().getUserLevelHistory()[1]->visited = true;
        ResultsModel model(results(2, c.accuracy, c.flow));
        auto history = reread().getUserLevelHistory();
        ASSERT_EQ(history.size(), 3u);
        EXPECT_EQ(history[1]->accuracy, c.storedAccuracy);
        EXPECT_EQ(history[1]->flow, c.storedFlow);
        EXPECT_TRUE(history[1]->visited);
        // The other levels are left as they were.
        EXPECT_EQ(history[0]->accuracy, 80);
        EXPECT_EQ(history[2]->flow, 6);
    }
}

TEST_F(ResultsModelTest, TheLevelsFlowersGoToTheEndOfTheInventoryAsTheSameRecords) {
    seedLevels(3);
    {
        // One flower goes in beforehand so that appending can be told from replacing: one entry
        // before, three after, with the old one still at index 0.
        DatabaseManager db;
        auto inventory = db.getUserInventory();
        for (const auto& entry : testsupport::inventoryOf(levelFlowers(1))) inventory.push_back(entry);
        db.updateUserIntenvory(inventory);
    }
    auto before = DatabaseManager().getUserInventory();
    ASSERT_EQ(before.size(), 1u);

    auto vo = results(3, 88, 4.2, true);
    ASSERT_EQ(vo->flowerData.size(), 2u);
    ResultsModel model(vo);

    auto inventory = DatabaseManager().getUserInventory();
    ASSERT_EQ(inventory.size(), 3u);
    // Pointers are compared here, not contents: the inventory must hold the very flower records of
    // the results, not copies of them.
    EXPECT_EQ(inventory[0], before[0]);
    EXPECT_EQ(inventory[1]->flowerData, vo->flowerData[0]);
    EXPECT_EQ(inventory[2]->flowerData, vo->flowerData[1]);
    // And so they come back after a restart.
    auto stored = reread().getUserInventory();
    ASSERT_EQ(stored.size(), 3u);
    // A reload builds new objects, so from here on field values are compared instead of pointers.
    EXPECT_EQ(stored[1]->flowerData->numPetals, vo->flowerData[0]->numPetals);
    EXPECT_EQ(stored[2]->flowerData->petalVO->color, vo->flowerData[1]->petalVO->color);
}

TEST_F(ResultsModelTest, TheWholeResultIsOneWriteOfTheRecord) {
    seedLevels(2);
    DatabaseManager db;  // opened before, so opening writes nothing
    auto writer = std::make_shared<CountingWriter>();
    // The counter goes in after seeding and opening, which leaves it with the writes the model
    // itself causes.
    platform::LocalStore::setFileWriter(writer);
    ResultsModel model(results(2, 90, 8, true));
    // This result changes the history, the inventory and the unlock flag (90 on the newest of two
    // levels). Were each change written by itself, a stop between two writes would leave part of a
    // result on disk.
    EXPECT_EQ(writer->writes, 1);
    auto stored = reread();
    EXPECT_EQ(stored.getUserInventory().size(), 2u);
    EXPECT_EQ(stored.getUserLevelHistory()[1]->accuracy, 90);
    EXPECT_TRUE(stored.getLevelUnlock());

    // Without results there is nothing to store: one line, no write.
    testing::internal::CaptureStderr();
    ResultsModel empty(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ResultsModel: no level results to store\n");
    // Still one: neither the reread above nor the empty model wrote anything.
    EXPECT_EQ(writer->writes, 1);
}

TEST_F(ResultsModelTest, FadesInThenSendsTheResultsOnceWithTheirLine) {
    seedLevels(1);
    auto vo = results(1, 64, 5.5);
    vo->longestStreak = 9;
    auto model = std::make_shared<ResultsModel>(vo);
    Lines types;
    std::vector<std::shared_ptr<LevelResultsVO>> sent;
    model->addEventListener("update", [&](platform::Event& e) {
        // The type is read without a null check, so each "update" payload must be an OrvaneVO. The
        // cast to LevelResultsVO further down yields null for the fade and picks out the results.
        types.push_back(e.dataAs<OrvaneVO>()->type);
        EXPECT_TRUE(e.bubbles());
        if (auto r = e.dataAs<LevelResultsVO>()) sent.push_back(r);
    });
    // The capture opens after construction, so the line compared is what init() and start() print.
    testing::internal::CaptureStdout();
    model->init();
    model->start();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Results: level 1 accuracy 64 streak 9 flow 5.5\n");
    EXPECT_EQ(types, (Lines{"transitionIn", "resultsResults"}));
    ASSERT_EQ(sent.size(), 1u);
    // The same object arrives, not a copy of it.
    EXPECT_EQ(sent[0], vo);
}

TEST_F(ResultsModelTest, NextFadesOutOnceAndTheCloseAnnouncesTheLevelSelectorOnce) {
    seedLevels(1);
    auto model = std::make_shared<ResultsModel>(results(1, 50, 3));
    Lines types;
    std::vector<std::shared_ptr<OrvaneTransitionOutVO>> fades;
    std::vector<std::shared_ptr<OrvaneNextSceneVO>> next;
    model->addEventListener("update", [&](platform::Event& e) {
        types.push_back(e.dataAs<OrvaneVO>()->type);
        if (auto f = e.dataAs<OrvaneTransitionOutVO>()) fades.push_back(f);
        if (auto n = e.dataAs<OrvaneNextSceneVO>()) next.push_back(n);
    });
    model->transitionOut();
    // The fade is still pending at this point, and the second request must not start another.
    model->transitionOut();
    ASSERT_EQ(fades.size(), 1u);
    // The test plays the root's part: running the callback marks the end of the fade, and the
    // model answers it with "close".
    fades[0]->transitionCompleteCallback({});
    EXPECT_EQ(types, (Lines{"transitionOut", "close"}));
    // The first close() announces the next scene. The second one, and a fade requested after it,
    // must add nothing to the list.
    model->close();
    model->close();
    model->transitionOut();
    EXPECT_EQ(types, (Lines{"transitionOut", "close", "nextScene"}));
    ASSERT_EQ(next.size(), 1u);
    // The store follows, with the level's results.
    EXPECT_TRUE(std::dynamic_pointer_cast<StoreController>(next[0]->controller));
    auto store = std::dynamic_pointer_cast<StoreModel>(next[0]->model);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->levelResultsVO(), model->levelResultsVO());
}

TEST_F(ResultsModelTest, SharesTheScoreWithThePlatformsStoreLinkOnPhonesAndNothingOnDesktops) {
    seedLevels(4);
    const struct {
        const char* manufacturer;
        const char* os;
        std::string link;
    } cases[] = {
        {"iOS", "iPhone OS 16.0", "https://apps.apple.com/app/brisolen/id000000000"},
        {"Android Linux", "Android 13",
         "https://play.google.com/store/apps/details?id=com.quorvale.brisolen"},
    };
    QuorvaleConsts::setWebModeForTests(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manufacturer);
        // The environment is changed before the model is built, so the service and the link belong
        // to this row's platform.
        platform::Environment::current().manufacturer = c.manufacturer;
        platform::Environment::current().os = c.os;
        sharing_->calls.clear();
        ResultsModel model(results(4, 97, 9));
        ASSERT_TRUE(model.hasSocialMediaService());
        model.shareResults();
        EXPECT_EQ(sharing_->calls, Lines{"share Check out Brisolen! | I scored 97% on level 4 in Brisolen! " +
                                         c.link + " | html @800,800"});
    }

    // The environment still holds the Android values of the last row, so the mode by itself must
    // take the service away.
    QuorvaleConsts::setWebModeForTests(true);
    sharing_->calls.clear();
    ResultsModel desktop(results(4, 97, 9));
    EXPECT_FALSE(desktop.hasSocialMediaService());
    // Sharing without a service has to do nothing rather than fail.
    desktop.shareResults();
    EXPECT_TRUE(sharing_->calls.empty());
}

}  // namespace

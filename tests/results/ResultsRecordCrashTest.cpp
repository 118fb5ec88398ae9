#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <random>

#include "database/DatabaseManager.h"
#include "framework/consts/QuorvaleConsts.h"
#include "framework/utils/ImageUtils.h"
#include "game/model/gardenModel/GardenModel.h"
#include "platform/app/Random.h"
#include "results/model/ResultsModel.h"
#include "support/FlowerRecords.h"
#include "support/StoreSandbox.h"
#include "support/TracedChild.h"

namespace {

using testsupport::TracedChild;

constexpr int STORED_FLOWERS = 30;
constexpr int OLD_ACCURACY = 40, OLD_FLOW = 3;
constexpr int NEW_ACCURACY = 90;
constexpr double NEW_FLOW = 7.6;

class ResultsRecordCrashTest : public StoreSandbox {
protected:
    void SetUp() override {
        StoreSandbox::SetUp();
        QuorvaleConsts::setWebModeForTests(true);
        auto engine = std::make_shared<std::mt19937>(99);
        platform::setRandomSource([engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); });
    }
    void TearDown() override {
        platform::setRandomSource({});
        QuorvaleConsts::setWebModeForTests(std::nullopt);
        StoreSandbox::TearDown();
    }

    static std::vector<FlowerVOPtr> flowers(int level) {
        auto garden = std::make_shared<GardenModel>(std::make_shared<platform::EventDispatcher>(),
                                                    ImageUtils::appWidth());
        auto made = garden->generateFlowerVOVect(level);
        garden->close();
        return made;
    }
    // Two levels open, the second played before, and a player's worth of
    // flowers in the inventory, so the record's write takes a while.
    void seed() {
        DatabaseManager db;
        db.updateTogether([&] {
            std::vector<LevelHistoryVOPtr> history;
            for (int level = 1; level <= 2; ++level) {
                auto entry = std::make_shared<LevelHistoryVO>();
                entry->level = level;
                entry->accuracy = level == 2 ? OLD_ACCURACY : 80;
                entry->flow = level == 2 ? OLD_FLOW : 6;
                entry->isLocked = false;
                history.push_back(entry);
            }
            db.updateUserLevelHistory(history);
            db.updateUserIntenvory(testsupport::inventoryOf(storedFlowers_));
            db.updateLevelUnlock(false);
        });
        platform::LocalStore::forgetOpenStores();
    }
    LevelResultsVOPtr secondLevelResults() {
        auto vo = std::make_shared<LevelResultsVO>();
        vo->level = 2;
        vo->accuracyPercentage = NEW_ACCURACY;
        vo->longestStreak = 20;
        vo->flowScore = NEW_FLOW;
        vo->flowerData = flowers(2);
        return vo;
    }

    std::vector<FlowerVOPtr> storedFlowers_;
};

// Each round starts the results scene's model on the seeded record in a child
// process, which is killed at one of its system calls, a different one in each
// round, until every system call from the model's start to its end (the
// record's write among them) has been a kill point. The record then loads and holds the level's whole result
// or none of it; and all of it when the child had finished building the model.
TEST_F(ResultsRecordCrashTest, AKillAroundTheWriteLeavesTheWholeResultOrNone) {
    for (int i = 0; i < STORED_FLOWERS / 2; ++i)
        for (const auto& flower : flowers(3)) storedFlowers_.push_back(flower);
    const auto results = secondLevelResults();
    auto buildModel = [&results](int fd) {
        platform::LocalStore::setFileWriter(std::make_shared<testsupport::ReportingFileWriter>(fd));
        TracedChild::pause();
        ResultsModel model(results);
        TracedChild::say(fd, "done\n");
        // Waits for the kill without blocking, so a parent stepping on still gets stops.
        for (;;) ::sched_yield();
    };

    // Where the write lies in the model's system calls, and where the model ends.
    seed();
    long writeStarts = 0, writeEnds = 0, end = 0;
    {
        TracedChild child(buildModel);
        ASSERT_TRUE(child.runToPause()) << "the child never started";
        ASSERT_TRUE(child.stepUntilSaid(testsupport::ReportingFileWriter::kStarts));
        writeStarts = child.stops();
        ASSERT_TRUE(child.stepUntilSaid(testsupport::ReportingFileWriter::kEnds));
        writeEnds = child.stops();
        ASSERT_TRUE(child.stepUntilSaid("done"));
        end = child.stops();
        const std::string& said = child.said();
        EXPECT_EQ(said.find(testsupport::ReportingFileWriter::kStarts),
                  said.rfind(testsupport::ReportingFileWriter::kStarts))
            << "the model writes the record once: " << said;
    }

    int whole = 0, none = 0;
    ASSERT_LT(writeStarts, writeEnds);
    ASSERT_LE(writeEnds, end);
    for (long killAt = 0; killAt <= end + 2; ++killAt) {
        SCOPED_TRACE("killed at stop " + std::to_string(killAt) + " of " + std::to_string(end));
        seed();
        TracedChild child(buildModel);
        ASSERT_TRUE(child.runToPause());
        while (child.stops() < killAt) ASSERT_TRUE(child.step()) << "the child ended by itself";
        const bool finished = child.said().find("done") != std::string::npos;
        child.kill();
        ASSERT_TRUE(child.killedBySignal());

        platform::LocalStore::forgetOpenStores();
        testing::internal::CaptureStderr();
        DatabaseManager record;
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(log.empty()) << log;
        const auto inventory = record.getUserInventory();
        const auto history = record.getUserLevelHistory();
        ASSERT_EQ(history.size(), 2u);
        const bool stored = inventory.size() == storedFlowers_.size() + 2;
        if (stored) {
            ++whole;
            EXPECT_EQ(history[1]->accuracy, NEW_ACCURACY);
            EXPECT_EQ(history[1]->flow, 7);
            EXPECT_TRUE(record.getLevelUnlock());
            EXPECT_EQ(inventory.back()->flowerData->numPetals, results->flowerData[1]->numPetals);
        } else {
            ++none;
            EXPECT_EQ(inventory.size(), storedFlowers_.size());
            EXPECT_EQ(history[1]->accuracy, OLD_ACCURACY);
            EXPECT_EQ(history[1]->flow, OLD_FLOW);
            EXPECT_FALSE(record.getLevelUnlock());
            EXPECT_FALSE(finished) << "the model had stored the result";
        }
    }
    EXPECT_TRUE(filesStartingWith("userGameDataVO.json.unreadable").empty());
    // Kills before the record was replaced and after it.
    EXPECT_GT(whole, 0);
    EXPECT_GT(none, 0);
    std::cerr << "kills after the write: " << whole << ", before it: " << none << " (the write is stops "
              << writeStarts << " to " << writeEnds << " of " << end << ")\n";
}

}  // namespace

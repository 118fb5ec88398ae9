#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <random>

#include "database/DatabaseManager.h"
#include "framework/consts/QuorvaleConsts.h"
#include "game/model/gardenModel/GardenModel.h"
#include "platform/app/Random.h"
#include "results/model/ResultsModel.h"
#include "support/StoreSandbox.h"

namespace {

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
        auto garden = std::make_shared<GardenModel>(std::make_shared<platform::EventDispatcher>());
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
            std::vector<InventoryVOPtr> inventory;
            for (const auto& flower : storedFlowers_) {
                auto entry = std::make_shared<InventoryVO>();
                entry->flowerData = flower;
                inventory.push_back(entry);
            }
            db.updateUserIntenvory(inventory);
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
// process, which is killed at a random moment around the model's write. The
// record then loads and holds the level's whole result or none of it; and all
// of it when the child had finished building the model.
TEST_F(ResultsRecordCrashTest, AKillAroundTheWriteLeavesTheWholeResultOrNone) {
    for (int i = 0; i < STORED_FLOWERS / 2; ++i)
        for (const auto& flower : flowers(3)) storedFlowers_.push_back(flower);
    const auto results = secondLevelResults();

    // How long the model takes to open the record and write it here, so the
    // kills spread over the write rather than before or after it.
    seed();
    const auto start = std::chrono::steady_clock::now();
    { ResultsModel calibration(results); }
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
            .count();
    const auto window = static_cast<useconds_t>(std::max<long long>(took * 3 / 2, 200));

    std::mt19937 random(20261227);
    int whole = 0, none = 0;
    for (int round = 0; round < 30; ++round) {
        seed();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            const char ready = 'r';
            if (write(fds[1], &ready, 1) != 1) _exit(1);
            ResultsModel model(results);
            const char done = 'd';
            if (write(fds[1], &done, 1) != 1) _exit(1);
            for (;;) pause();
        }
        close(fds[1]);
        char signal = 0;
        ASSERT_EQ(read(fds[0], &signal, 1), 1);
        ASSERT_EQ(signal, 'r');
        usleep(std::uniform_int_distribution<useconds_t>(0, window)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        const bool finished = read(fds[0], &signal, 1) == 1 && signal == 'd';
        close(fds[0]);

        platform::LocalStore::forgetOpenStores();
        testing::internal::CaptureStderr();
        DatabaseManager record;
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(log.empty()) << "round " << round << ": " << log;
        const auto inventory = record.getUserInventory();
        const auto history = record.getUserLevelHistory();
        ASSERT_EQ(history.size(), 2u);
        const bool stored = inventory.size() == storedFlowers_.size() + 2;
        if (stored) {
            ++whole;
            EXPECT_EQ(history[1]->accuracy, NEW_ACCURACY) << "round " << round;
            EXPECT_EQ(history[1]->flow, 7) << "round " << round;
            EXPECT_TRUE(record.getLevelUnlock()) << "round " << round;
            EXPECT_EQ(inventory.back()->flowerData->numPetals, results->flowerData[1]->numPetals);
        } else {
            ++none;
            EXPECT_EQ(inventory.size(), storedFlowers_.size()) << "round " << round;
            EXPECT_EQ(history[1]->accuracy, OLD_ACCURACY) << "round " << round;
            EXPECT_EQ(history[1]->flow, OLD_FLOW) << "round " << round;
            EXPECT_FALSE(record.getLevelUnlock()) << "round " << round;
            EXPECT_FALSE(finished) << "round " << round << ": the model had stored the result";
        }
    }
    EXPECT_TRUE(filesStartingWith("userGameDataVO.json.unreadable").empty());
    std::cout << "kills after the write: " << whole << ", before it: " << none << " (window " << window
              << " us)\n";
}

}  // namespace

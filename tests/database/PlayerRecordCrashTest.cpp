#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "database/DatabaseManager.h"
#include "support/StoreSandbox.h"

namespace {

class PlayerRecordCrashTest : public StoreSandbox {};

// A child process writes the record in a loop and reports each update that has
// returned; it is killed at a random moment. Whatever the moment, the record
// reads back whole, holding the last update the child finished or the one it
// was making.
TEST_F(PlayerRecordCrashTest, AKilledWriterLeavesTheLastOrThePreviousUpdate) {
    DatabaseManager().updateUserCurrency(0);
    std::mt19937 random(20240611);
    int stored = 0;
    int roundsWithUpdates = 0;
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            DatabaseManager db;
            // Ready: the kill's random moment is counted from here, so a slow start
            // (a loaded machine, the sanitizers) cannot make every kill land early.
            int ready = -1;
            if (write(fds[1], &ready, sizeof ready) != sizeof ready) _exit(1);
            for (int n = stored + 1;; ++n) {
                // Inventory entries make each write large enough to be caught half-way.
                auto inventory = db.getUserInventory();
                if (inventory.size() < 40) {
                    auto entry = std::make_shared<InventoryVO>();
                    entry->flowerData = std::make_shared<FlowerVO>();
                    entry->flowerData->petalVO = std::make_shared<PetalVO>();
                    inventory.push_back(entry);
                    db.updateUserIntenvory(inventory);
                }
                db.updateUserCurrency(n);
                if (write(fds[1], &n, sizeof n) != sizeof n) _exit(1);
            }
        }
        close(fds[1]);
        int ready = 0;
        ASSERT_EQ(read(fds[0], &ready, sizeof ready), static_cast<ssize_t>(sizeof ready));
        ASSERT_EQ(ready, -1);
        usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        int finished = stored;
        int n = 0;
        while (read(fds[0], &n, sizeof n) == sizeof n) finished = n;
        close(fds[0]);
        if (finished > stored) ++roundsWithUpdates;

        platform::LocalStore::forgetOpenStores();
        testing::internal::CaptureStderr();
        DatabaseManager reread;
        std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(log.empty()) << "round " << round << ": " << log;
        stored = reread.getUserCurrency();
        ASSERT_TRUE(stored == finished || stored == finished + 1)
            << "round " << round << ": finished " << finished << ", read back " << stored;
    }
    EXPECT_TRUE(filesStartingWith("userGameDataVO.json.unreadable").empty());
    // The kills must have landed while the child was writing, not only before it began.
    EXPECT_GT(roundsWithUpdates, 20);
}

}  // namespace

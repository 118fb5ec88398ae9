#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "database/DatabaseManager.h"
#include "support/StoreSandbox.h"

namespace {

class PlayerRecordCrashTest : public StoreSandbox {};

// Waits for the writer to touch the record's temporary file `skip` + 1 times
// (created, opened or written), so a kill lands inside a write however busy the
// machine is. False when nothing came within the time limit.
bool waitForTemporaryFile(int inotify, int skip) {
    const std::string tmpName =
        platform::AtomicFileWriter::temporaryPath("userGameDataVO.json").filename().string();
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        pollfd ready{inotify, POLLIN, 0};
        if (poll(&ready, 1, 5000) <= 0) return false;
        ssize_t n = read(inotify, buffer, sizeof buffer);
        if (n <= 0) return false;
        for (char* at = buffer; at < buffer + n;) {
            auto* event = reinterpret_cast<inotify_event*>(at);
            at += sizeof(inotify_event) + event->len;
            if (event->len > 0 && tmpName == event->name && skip-- == 0) return true;
        }
    }
}

// A child process writes the record in a loop and reports each update that has
// returned; it is killed while it writes: on its temporary file's creation, or
// a moment into the write. Whatever the moment, the record reads back whole,
// holding the last update the child finished or the one it was making, and a
// temporary file the kill left is gone after the next write.
TEST_F(PlayerRecordCrashTest, AKilledWriterLeavesTheLastOrThePreviousUpdate) {
    DatabaseManager().updateUserCurrency(0);
    const auto tmp = platform::AtomicFileWriter::temporaryPath(dataDir() / "userGameDataVO.json");
    std::mt19937 random(20240611);
    int stored = 0;
    int roundsWithUpdates = 0;
    int temporaryFilesLeft = 0;
    for (int round = 0; round < 200; ++round) {
        int inotify = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(inotify, 0);
        ASSERT_GE(inotify_add_watch(inotify, dataDir().c_str(), IN_CREATE | IN_OPEN | IN_MODIFY), 0);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            DatabaseManager db;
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
        // Which write, and how far into it: at once, or up to a fraction of a millisecond.
        const int skip = std::uniform_int_distribution<int>(0, 12)(random);
        const int delay = std::uniform_int_distribution<int>(-200, 400)(random);
        const bool caught = waitForTemporaryFile(inotify, skip);
        if (delay > 0) usleep(static_cast<useconds_t>(delay));
        kill(child, SIGKILL);
        close(inotify);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(caught) << "round " << round << ": the writer never touched its temporary file";
        ASSERT_TRUE(WIFSIGNALED(status));

        int finished = stored;
        int n = 0;
        while (read(fds[0], &n, sizeof n) == sizeof n) finished = n;
        close(fds[0]);
        if (finished > stored) ++roundsWithUpdates;
        if (std::filesystem::exists(tmp)) ++temporaryFilesLeft;

        platform::LocalStore::forgetOpenStores();
        testing::internal::CaptureStderr();
        DatabaseManager reread;
        std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(log.empty()) << "round " << round << ": " << log;
        stored = reread.getUserCurrency();
        ASSERT_TRUE(stored == finished || stored == finished + 1)
            << "round " << round << ": finished " << finished << ", read back " << stored;
        // The next write takes over whatever temporary file the kill left.
        reread.updateUserCurrency(stored);
        ASSERT_FALSE(std::filesystem::exists(tmp)) << "round " << round;
        platform::LocalStore::forgetOpenStores();
    }
    EXPECT_TRUE(filesStartingWith("userGameDataVO.json.unreadable").empty());
    // The kills must have landed inside writes, some with the temporary file half-made.
    EXPECT_GT(roundsWithUpdates, 20);
    EXPECT_GT(temporaryFilesLeft, 20);
}

}  // namespace

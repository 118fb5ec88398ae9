#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <set>

#include "database/DatabaseManager.h"
#include "support/FlowerRecords.h"
#include "support/StoreSandbox.h"
#include "support/TracedChild.h"

namespace {

using testsupport::TracedChild;

class PlayerRecordCrashTest : public StoreSandbox {};

// The last update number the child reported as returned, or `none`.
int lastReported(const std::string& said, int none) {
    int last = none;
    for (std::size_t at = 0; at + sizeof(int) <= said.size(); at += sizeof(int))
        std::memcpy(&last, said.data() + at, sizeof(int));
    return last;
}

// A child process writes the record in a loop, reporting each update that has
// returned, and is killed at one system call of that loop, a different one in
// each round, until every system call of two whole updates (each a write of
// the record: its temporary file made, written, synced and renamed over the
// record) has been a kill point. Whatever the moment, the record reads back
// whole, holding the last update the child finished or the one it was making,
// and a temporary file the kill left is gone after the next write.
TEST_F(PlayerRecordCrashTest, AKilledWriterLeavesTheLastOrThePreviousUpdate) {
    {
        // Flowers make the record a player's size.
        DatabaseManager db;
        std::vector<FlowerVOPtr> flowers;
        for (int i = 0; i < 40; ++i) flowers.push_back(testsupport::FlowerRecord().petals(3 + i % 6));
        db.updateUserIntenvory(testsupport::inventoryOf(flowers));
        db.updateUserCurrency(0);
    }
    platform::LocalStore::forgetOpenStores();
    const auto tmp = platform::AtomicFileWriter::temporaryPath(dataDir() / "userGameDataVO.json");
    int stored = 0;
    auto writer = [&stored](int fd) {
        DatabaseManager db;
        TracedChild::pause();
        for (int n = stored + 1;; ++n) {
            db.updateUserCurrency(n);
            TracedChild::say(fd, std::string(reinterpret_cast<const char*>(&n), sizeof n));
        }
    };

    // How many system-call stops two updates take, from the child's pause to
    // its second report.
    long span = 0;
    {
        TracedChild child(writer);
        ASSERT_TRUE(child.runToPause()) << "the writer never started";
        ASSERT_TRUE(child.stepUntil([](const std::string& s) { return s.size() >= 2 * sizeof(int); }));
        span = child.stops();
        child.kill();
    }
    platform::LocalStore::forgetOpenStores();
    stored = DatabaseManager().getUserCurrency();
    ASSERT_GT(span, 10);

    int roundsWithUpdates = 0;
    int temporaryFilesLeft = 0;
    for (long killAt = 0; killAt <= span; ++killAt) {
        SCOPED_TRACE("killed at stop " + std::to_string(killAt) + " of " + std::to_string(span));
        TracedChild child(writer);
        ASSERT_TRUE(child.runToPause());
        while (child.stops() < killAt) ASSERT_TRUE(child.step()) << "the writer ended by itself";
        child.kill();
        ASSERT_TRUE(child.killedBySignal());

        const int finished = lastReported(child.said(), stored);
        if (finished > stored) ++roundsWithUpdates;
        if (std::filesystem::exists(tmp)) ++temporaryFilesLeft;

        platform::LocalStore::forgetOpenStores();
        testing::internal::CaptureStderr();
        DatabaseManager reread;
        std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(log.empty()) << log;
        EXPECT_EQ(reread.getUserInventory().size(), 40u);
        stored = reread.getUserCurrency();
        ASSERT_TRUE(stored == finished || stored == finished + 1)
            << "finished " << finished << ", read back " << stored;
        // The next write takes over whatever temporary file the kill left.
        reread.updateUserCurrency(stored);
        ASSERT_FALSE(std::filesystem::exists(tmp));
        platform::LocalStore::forgetOpenStores();
    }
    EXPECT_TRUE(filesStartingWith("userGameDataVO.json.unreadable").empty());
    // Kills landed after a whole update, and inside writes with the temporary file made.
    EXPECT_GT(roundsWithUpdates, 0);
    EXPECT_GT(temporaryFilesLeft, 0);
    std::cerr << span + 1 << " kill points, " << roundsWithUpdates << " after an update returned, "
              << temporaryFilesLeft << " with the temporary file left\n";
}

}  // namespace

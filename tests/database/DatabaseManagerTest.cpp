/*
 * Checks that DatabaseManager objects act as light accessors to one shared record, kept in memory
 * and written to userGameDataVO.json on update. Most tests change the record through one accessor
 * and read it through another, or forget the open stores first so that the values can only come
 * from disk. Entries are shared by pointer, while the lists that hold them are copied on each
 * read. The later tests cover unreadable files and install their own file writers, to make a write
 * fail or to count how many reach the disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "database/DatabaseManager.h"
#include "database/DatabaseManagerConsts.h"
#include "support/FlowerRecords.h"
#include "support/StoreSandbox.h"

namespace {

// Fixture with the path of the record and short builders for entries.
class DatabaseManagerTest : public StoreSandbox {
protected:
    std::filesystem::path recordPath() const { return dataDir() / "userGameDataVO.json"; }
    // A new run: the next accessor reads the record from disk.
    static void restart() { platform::LocalStore::forgetOpenStores(); }

    // An empty type is allowed and gives an entry that no lookup finds.
    static UpgradeHistoryVOPtr upgrade(const std::string& type, int level) {
        auto entry = std::make_shared<UpgradeHistoryVO>();
        entry->upgradeType = type;
        entry->level = level;
        return entry;
    }
    // Sets only the number. The visited flag keeps its default of false, which the test on list
    // reads relies on.
    static LevelHistoryVOPtr level(int number) {
        auto entry = std::make_shared<LevelHistoryVO>();
        entry->level = number;
        return entry;
    }
};

TEST_F(DatabaseManagerTest, FirstAccessorWritesTheDefaultRecord) {
    EXPECT_STREQ(DatabaseManagerConsts::USER_GAME_DATA, "userGameDataVO");
    // Constructing the accessor is enough to create the file; no update is made before the check.
    DatabaseManager first;
    ASSERT_TRUE(std::filesystem::exists(recordPath()));
    // The class name is part of the format: a record whose name is unknown is set aside as
    // unreadable, as a later test shows.
    EXPECT_NE(readFile(recordPath()).find("\"$class\":\"com.quorvale.database::UserGameDataVO\""),
              std::string::npos);

    // Makes the zeros and empty lists below come from the written file and not from the object
    // that wrote it.
    restart();
    DatabaseManager later;
    EXPECT_EQ(later.getNumVisits(), 0);
    EXPECT_EQ(later.getBenchmark(), 0);
    EXPECT_EQ(later.getUserCurrency(), 0);
    EXPECT_FALSE(later.getLevelUnlock());
    EXPECT_TRUE(later.getUserLevelHistory().empty());
    EXPECT_TRUE(later.getUserUpgrades().empty());
    EXPECT_TRUE(later.getUserInventory().empty());
}

TEST_F(DatabaseManagerTest, AccessorsOfARunShareOneRecordAndEveryUpdateReachesTheDisk) {
    DatabaseManager earlier;
    DatabaseManager later;
    later.updateUserCurrency(120);
    later.updateNumVisits(3);
    later.updateBenchmark(640);
    later.updateLevelUnlock(true);
    // The accessor built first sees changes made through the second without being reopened.
    EXPECT_EQ(earlier.getUserCurrency(), 120);
    EXPECT_EQ(earlier.getNumVisits(), 3);

    // From here on only values that each update wrote to disk can be seen.
    restart();
    DatabaseManager nextRun;
    EXPECT_EQ(nextRun.getUserCurrency(), 120);
    EXPECT_EQ(nextRun.getNumVisits(), 3);
    EXPECT_EQ(nextRun.getBenchmark(), 640);
    EXPECT_TRUE(nextRun.getLevelUnlock());
}

TEST_F(DatabaseManagerTest, ListReadsAreNewListsOfTheRecordsOwnEntries) {
    DatabaseManager db;
    db.updateUserLevelHistory({level(1), level(2)});

    auto a = db.getUserLevelHistory();
    auto b = db.getUserLevelHistory();
    ASSERT_EQ(a.size(), 2u);
    // Comparing shared pointers tests identity, not equal contents.
    EXPECT_EQ(a[0], b[0]);  // same entry objects
    // Grows the local list only; b, the record and levelExists() must not notice.
    a.push_back(level(3));
    EXPECT_EQ(b.size(), 2u);
    EXPECT_EQ(db.getUserLevelHistory().size(), 2u);
    EXPECT_FALSE(db.levelExists(3));

    // A change to an entry is in the record at once, but reaches the disk only
    // with the next update of any field.
    b[1]->visited = true;
    // A new accessor sees the flag because b[1] points to the very entry the record holds.
    EXPECT_TRUE(DatabaseManager().getUserLevelHistory()[1]->visited);
    restart();
    // Setting the flag wrote nothing, so the file still has the value from the earlier update.
    EXPECT_FALSE(DatabaseManager().getUserLevelHistory()[1]->visited);

    // Fetched again because b still points to entries of the forgotten record, and changing those
    // would not touch the new one.
    auto entry = DatabaseManager().getUserLevelHistory()[1];
    entry->visited = true;
    // An update of any field writes the whole record, so the changed entry goes to disk along with
    // the currency.
    DatabaseManager().updateUserCurrency(5);
    restart();
    EXPECT_TRUE(DatabaseManager().getUserLevelHistory()[1]->visited);
}

TEST_F(DatabaseManagerTest, RemovingAnEntryFoundByIdentity) {
    DatabaseManager db;
    // Both entries are built alike, so only their identity can tell which one is to go.
    auto keep = testsupport::FlowerRecord::blank().inventoryEntry();
    auto sell = testsupport::FlowerRecord::blank().inventoryEntry();
    db.updateUserIntenvory({keep, sell});

    auto list = DatabaseManager().getUserInventory();
    // The list comes from another accessor but holds the same pointers, so find() succeeds;
    // erase() must not be given end().
    list.erase(std::find(list.begin(), list.end(), sell));
    // Removing from the copy changes nothing until the list is stored back as a whole.
    DatabaseManager().updateUserIntenvory(list);
    ASSERT_EQ(db.getUserInventory().size(), 1u);
    EXPECT_EQ(db.getUserInventory()[0], keep);
}

TEST_F(DatabaseManagerTest, UpgradeLookupsCompareKindsExactly) {
    DatabaseManager db;
    db.updateUserUpgrades({upgrade("Sun", 3)});
    EXPECT_EQ(db.getUpgradeItemLevel("Sun"), 3);
    EXPECT_EQ(db.getUpgradeValue("Sun"), 3);
    EXPECT_TRUE(db.upgradeItemExists("Sun"));
    // A kind that is not found has level 1 and value 1, so a difference in case looks like an
    // upgrade never bought.
    EXPECT_EQ(db.getUpgradeItemLevel("sun"), 1);
    EXPECT_EQ(db.getUpgradeValue("SUN"), 1);
    EXPECT_FALSE(db.upgradeItemExists("sun"));
    // Index 0 is returned for a missing kind as well as for a real first entry, so callers need
    // upgradeItemExists() to tell them apart.
    EXPECT_EQ(db.getUpgradeItemIndex("Moon"), 0);
    EXPECT_FALSE(db.upgradeItemExists("Moon"));
    EXPECT_EQ(db.getUpgradeItemLevel("Moon"), 1);

    // First match wins; an entry without a kind matches nothing.
    db.updateUserUpgrades({upgrade("", 4), upgrade("Rain", 2), upgrade("Moon", 5), upgrade("Rain", 4)});
    // The entries sit at 0 (no kind), 1 (Rain), 2 (Moon) and 3 (Rain). The Rain at 1 is found,
    // with level 2 and not 4.
    EXPECT_EQ(db.getUpgradeItemIndex("Rain"), 1);
    EXPECT_EQ(db.getUpgradeItemLevel("Rain"), 2);
    EXPECT_EQ(db.getUpgradeValue("Moon"), 5);
    EXPECT_FALSE(db.upgradeItemExists(""));
    // The entry without a kind has level 4, yet the lookup skips it and gives the default of 1.
    EXPECT_EQ(db.getUpgradeItemLevel(""), 1);
}

TEST_F(DatabaseManagerTest, LevelLookups) {
    DatabaseManager db;
    EXPECT_FALSE(db.levelExists(1));
    EXPECT_EQ(db.getStoredLevelIndex(1), 0);
    // Level 2 is stored twice, at indexes 1 and 2, and the lookup must give 1.
    db.updateUserLevelHistory({level(1), level(2), level(2)});
    EXPECT_TRUE(db.levelExists(2));
    EXPECT_EQ(db.getStoredLevelIndex(2), 1);
    EXPECT_FALSE(db.levelExists(5));
    // As with upgrades, 0 can also mean not found.
    EXPECT_EQ(db.getStoredLevelIndex(5), 0);
}

TEST_F(DatabaseManagerTest, ClearRemovesTheStoredRecordAndTheNextAccessorStartsAfresh) {
    DatabaseManager db;
    db.updateUserCurrency(900);
    DatabaseManager other;
    db.clearUserData();
    // The accessor stays usable after clearing and reads defaults, but does not bring the file
    // back.
    EXPECT_EQ(db.getUserCurrency(), 0);
    EXPECT_FALSE(std::filesystem::exists(recordPath()));
    // Only a newly built accessor writes a default record again.
    DatabaseManager fresh;
    EXPECT_EQ(fresh.getUserCurrency(), 0);
    EXPECT_TRUE(std::filesystem::exists(recordPath()));
}

TEST_F(DatabaseManagerTest, UnreadableRecordsAreKeptAsideAndTheDefaultIsWritten) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated",
         R"({"dataVO":{"$class":"com.quorvale.database::UserGameDataVO","numVisits":4,"totalCurr)"},
        {"empty", ""},
        {"garbage", "\x01\x02 not a record \xff"},
        {"unknown class", R"({"dataVO":{"$class":"com.quorvale.database::UserGameDataVO2","numVisits":4}})"},
        {"another class as the record",
         R"({"dataVO":{"$class":"com.quorvale.levelSelector.model::LevelHistoryVO","level":2}})"},
    };
    // Built first so that the class names are registered. LevelHistoryVO is then a known class in
    // the wrong place, which is a different failure from an unknown one.
    DatabaseManager registersTheClasses;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case kept, so that exactly one kept file can be expected.
        for (const auto& old : filesStartingWith("userGameDataVO.json.unreadable-"))
            std::filesystem::remove(old);
        // The file is replaced before the stores are forgotten, so the next accessor has to read
        // these bytes.
        writeFile(recordPath(), c.bytes);
        restart();
        testing::internal::CaptureStderr();
        DatabaseManager db;
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(db.getNumVisits(), 0);
        EXPECT_FALSE(log.empty());
        auto aside = filesStartingWith("userGameDataVO.json.unreadable-");
        ASSERT_EQ(aside.size(), 1u);
        // Kept byte for byte, even when the file was empty.
        EXPECT_EQ(readFile(aside[0]), c.bytes);

        // The default that took the place of the bad file must accept updates and be readable in
        // the next run.
        db.updateNumVisits(1);
        restart();
        EXPECT_EQ(DatabaseManager().getNumVisits(), 1);
    }
}

// Reports an error by returning its text and leaves the target untouched.
struct FailingWriter : platform::StoreFileWriter {
    std::optional<std::string> write(const std::filesystem::path&, const std::string&) override {
        return "no space left on device";
    }
};

TEST_F(DatabaseManagerTest, AFailedWriteKeepsTheOldFileAndThePlayGoesOn) {
    DatabaseManager db;
    db.updateUserCurrency(50);
    const std::string before = readFile(recordPath());
    // Installed after a good write, so there is an older file to preserve.
    platform::LocalStore::setFileWriter(std::make_shared<FailingWriter>());
    testing::internal::CaptureStderr();
    db.updateUserCurrency(75);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // Memory and disk now differ on purpose: play continues with 75 while the file still says 50.
    EXPECT_EQ(db.getUserCurrency(), 75);
    EXPECT_EQ(readFile(recordPath()), before);
}

// Counts the writes that reach the disk and keeps the last bytes written.
struct CountingWriter : platform::StoreFileWriter {
    // Counts the call before its outcome is known, then passes it to the real writer so that the
    // record can be reread at the end.
    std::optional<std::string> write(const std::filesystem::path& target, const std::string& bytes) override {
        ++writes;
        return platform::AtomicFileWriter().write(target, bytes);
    }
    int writes = 0;
};

TEST_F(DatabaseManagerTest, UpdatesMadeTogetherAreOneWriteOfTheRecord) {
    DatabaseManager db;
    DatabaseManager other;
    // Installed after both accessors exist, so the write of the default record is not counted.
    auto writer = std::make_shared<CountingWriter>();
    platform::LocalStore::setFileWriter(writer);

    db.updateTogether([&] {
        db.updateUserCurrency(300);
        // Another accessor of the same record joins the same write; a nested
        // batch writes nothing of its own.
        other.updateTogether([&] { other.updateUserLevelHistory({level(1)}); });
        // The nested batch has ended but the outer one is still open, so this update must wait
        // too.
        other.updateLevelUnlock(true);
        EXPECT_EQ(writer->writes, 0);
        // Only the write is put off; reads inside the batch see the new value at once.
        EXPECT_EQ(db.getUserCurrency(), 300);
    });
    // Currency, level history and level unlock were changed through two accessors, yet they make
    // one write.
    EXPECT_EQ(writer->writes, 1);
    db.updateTogether([] {});
    EXPECT_EQ(writer->writes, 1) << "a batch with no update writes nothing";

    // A batch left by an exception still writes what was changed.
    EXPECT_THROW(db.updateTogether([&] {
        db.updateNumVisits(9);
        throw std::runtime_error("interrupted");
    }),
                 std::runtime_error);
    // The exception passes through to the caller, and the visit count set before it is still
    // written, as the second write.
    EXPECT_EQ(writer->writes, 2);
    db.updateBenchmark(700);
    EXPECT_EQ(writer->writes, 3) << "updates outside a batch write at once again";

    // Confirms that the few writes carried all the changes, including those of the interrupted
    // batch.
    restart();
    DatabaseManager nextRun;
    EXPECT_EQ(nextRun.getUserCurrency(), 300);
    EXPECT_EQ(nextRun.getUserLevelHistory().size(), 1u);
    EXPECT_TRUE(nextRun.getLevelUnlock());
    EXPECT_EQ(nextRun.getNumVisits(), 9);
}

}  // namespace

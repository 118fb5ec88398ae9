/*
 * Damages a stored player record in many ways, then opens it twice per case and checks what is
 * left on disk, what is printed to stderr and what can still be read. One good record is written
 * through DatabaseManager, and most cases are a single text edit of its bytes. A table gives, for
 * each damage, where the player's bytes must survive, a part of the log line and the values the
 * next launch reads. Open stores stay in memory within the process, so they must be forgotten
 * after a file is changed by hand and before the launch meant to read it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "database/DatabaseManager.h"
#include "support/FlowerRecords.h"
#include "support/StoreSandbox.h"

namespace {

class DamagedRecordTest : public StoreSandbox {
protected:
    std::filesystem::path recordPath() const { return dataDir() / "userGameDataVO.json"; }
    // Stands in for ending the program: the next DatabaseManager reads the file again instead of
    // sharing the record already in memory.
    static void restart() { platform::LocalStore::forgetOpenStores(); }

    // A played record: visits, a level, an upgrade and a flower, as the game writes it.
    std::string writeGoodRecord() {
        DatabaseManager db;
        db.updateNumVisits(5);
        auto level = std::make_shared<LevelHistoryVO>();
        level->level = 1;
        level->accuracy = 80;
        db.updateUserLevelHistory({level});
        auto upgrade = std::make_shared<UpgradeHistoryVO>();
        upgrade->upgradeType = "Sun";
        upgrade->level = 3;
        db.updateUserUpgrades({upgrade});
        db.updateUserIntenvory({testsupport::FlowerRecord::blank().inventoryEntry()});
        restart();
        return readFile(recordPath());
    }

    // The game's launch: open the record, count the visit.
    static void launch() {
        // The count read here is whatever survived the damage: a stored 5 is saved as 6, a lost
        // count starts at 0 and is saved as 1, and the largest int stays as it is.
        DatabaseManager db;
        db.updateNumVisits(DatabaseManager::countedVisit(db.getNumVisits()));
    }

    // Changes the first match only. A missing `from` fails the test, so a changed file format
    // cannot quietly turn a damage case into a run over the good record.
    static std::string replaced(std::string text, const std::string& from, const std::string& to) {
        auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    }
};

// For each kind of damage: the player's file survives byte for byte (where it
// was, or kept beside it), one line says what happened, the launch goes on and
// the next launch is quiet and works.
TEST_F(DamagedRecordTest, EveryDamagedRecordIsKeptWithOneLineAndTheNextLaunchWorks) {
    const std::string good = writeGoodRecord();
    // Lies beside the data directory, not in it, so emptying the data directory between cases does
    // not reach it.
    const std::filesystem::path elsewhere = dataDir().parent_path() / "synced" / "userGameDataVO.json";
    // Says where the player's bytes are looked for after the launch. CopyBeside and MovedAside
    // share one check: exactly one entry with the unreadable- prefix that holds them.
    enum class Kept { InPlace, CopyBeside, MovedAside, AtLinkTarget };
    struct Case {
        std::string name;
        std::function<void()> damage;
        Kept kept;
        std::string bytes;    // what must survive (files only)
        std::string logPart;  // in the one line
        int visitsAfter;      // read by the next launch
        bool historyAfter;    // the level entry survives in the record
        bool inventoryAfter;  // the flower survives in the record
    };
    // These edits change one letter inside a quoted key. The text stays valid JSON of the same
    // length, so only the name is unknown to the reader.
    const std::string flippedHistory = replaced(good, "\"levelHistory\"", "\"levelHistorz\"");
    const std::string flippedInventory = replaced(good, "\"inventory\"", "\"inventorz\"");
    const std::string flippedVisits = replaced(good, "\"numVisits\"", "\"numVisitz\"");
    // This is the key that holds the whole record, so with it renamed nothing is found: visits
    // restart at 1 and both lists are empty.
    const std::string flippedRoot = replaced(good, "\"dataVO\"", "\"dataVP\"");
    const std::string flippedEntry = replaced(good, "\"accuracy\"", "\"accuracz\"");
    // Adds a key and removes none, so the flower must still be read in full while the log names
    // PetalVO.x.
    const std::string flippedPetal =
        replaced(good, "\"$class\":\"com.quorvale.game.model.gardenModel::PetalVO\",",
                 "\"$class\":\"com.quorvale.game.model.gardenModel::PetalVO\",\"x\":1,");
    // The bytes 0xFF and 0xC0 can never occur in UTF-8. The second escape ends before the n
    // because n is not a hex digit.
    const std::string badUtf8 = replaced(good, "\"Sun\"", "\"S\xff\xc0n\"");
    const std::string hugeVisits = replaced(good, "\"numVisits\":5", "\"numVisits\":2147483647");
    std::string oversized = good;
    // Inserts 16,777,217 spaces before the last character, one more than 16 MB. Spaces are legal
    // there, so size is the only thing wrong with the file.
    oversized.insert(oversized.size() - 1, std::string((16u << 20) + 1, ' '));
    // The inner lambda takes its own copy of the bytes because it runs later, when the `bytes`
    // local to the loop that adds cases no longer exists.
    auto write = [&](const std::string& bytes) { return [&, bytes] { writeFile(recordPath(), bytes); }; };

    // visitsAfter is 6 where the stored 5 was still readable, and 1 where the count was lost.
    std::vector<Case> cases = {
        {"levelHistory renamed", write(flippedHistory), Kept::CopyBeside, flippedHistory,
         "UserGameDataVO.levelHistorz", 6, false, true},
        {"inventory renamed", write(flippedInventory), Kept::CopyBeside, flippedInventory,
         "UserGameDataVO.inventorz", 6, true, false},
        {"numVisits renamed", write(flippedVisits), Kept::CopyBeside, flippedVisits,
         "UserGameDataVO.numVisitz", 1, true, true},
        {"root renamed", write(flippedRoot), Kept::CopyBeside, flippedRoot, "(dataVP)", 1, false, false},
        {"entry field renamed", write(flippedEntry), Kept::CopyBeside, flippedEntry,
         "LevelHistoryVO.accuracz", 6, true, true},
        {"unknown key in a flower", write(flippedPetal), Kept::CopyBeside, flippedPetal, "PetalVO.x", 6, true,
         true},
        {"invalid UTF-8", write(badUtf8), Kept::CopyBeside, badUtf8, "invalid UTF-8 in 1 string", 6, true,
         true},
        {"huge visit count", write(hugeVisits), Kept::InPlace, hugeVisits, "Visit count is at its maximum",
         std::numeric_limits<int>::max(), true, true},
        {"oversized", write(oversized), Kept::MovedAside, oversized, "is larger than 16 MB", 1, false, false},
        {"a directory",
         [&] {
             // The file inside shows later that the directory was moved with its contents, not
             // emptied or replaced.
             std::filesystem::create_directories(recordPath());
             writeFile(recordPath() / "inside", "kept");
         },
         Kept::MovedAside, "", "(is a directory)", 1, false, false},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(recordPath().c_str(), 0644), 0); }, Kept::MovedAside, "",
         "(is not a regular file)", 1, false, false},
        {"a link to a synced folder",
         [&] {
             writeFile(elsewhere, good);
             std::filesystem::create_symlink(elsewhere, recordPath());
         },
         Kept::AtLinkTarget, good, "is a link", 6, true, true},
    };
    // One flipped byte in the name of every other field: the rest is read.
    for (const auto& [cls, field] : std::vector<std::pair<std::string, std::string>>{
             {"UserGameDataVO", "benchmark"},
             {"UserGameDataVO", "totalCurrency"},
             {"UserGameDataVO", "levelUnlock"},
             {"UserGameDataVO", "upgrades"},
             {"LevelHistoryVO", "level"},
             {"LevelHistoryVO", "flow"},
             {"LevelHistoryVO", "isLocked"},
             {"LevelHistoryVO", "visited"},
             {"UpgradeHistoryVO", "upgradeType"},
             {"InventoryVO", "flowerData"},
         }) {
        // None of the listed names ends in z, so the last letter really changes.
        std::string flipped = field;
        flipped.back() = 'z';
        // The quotes belong to the search, so "level" does not match levelHistory or levelUnlock.
        // The first match must lie in the class named in the list, because the log line is
        // expected to name that class.
        const std::string bytes = replaced(good, "\"" + field + "\"", "\"" + flipped + "\"");
        // A renamed field costs only its own value. Even with flowerData renamed, the inventory
        // still counts one entry.
        cases.push_back(
            {field + " renamed", write(bytes), Kept::CopyBeside, bytes, cls + "." + flipped, 6, true, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Leftovers of the previous case would break the count of exactly one kept entry.
        for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
            std::filesystem::remove_all(entry.path(), ec);
        // Removing a link leaves its target alone, so the synced folder is cleared separately.
        std::filesystem::remove_all(elsewhere.parent_path(), ec);
        c.damage();
        // Without this the launch would go on with the record in memory and not see the damage.
        restart();

        testing::internal::CaptureStderr();
        launch();
        std::string log = testing::internal::GetCapturedStderr();
        // Counting newlines requires one line exactly, neither silence nor a second message.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(c.logPart), std::string::npos) << log;

        auto aside = filesStartingWith("userGameDataVO.json.unreadable-");
        switch (c.kept) {
            case Kept::InPlace:
                EXPECT_TRUE(aside.empty());
                // At the maximum the visit cannot be counted, so the launch must leave the same
                // bytes.
                EXPECT_EQ(readFile(recordPath()), c.bytes);
                break;
            case Kept::CopyBeside:
            case Kept::MovedAside:
                // Stops the test here if nothing was kept, since aside[0] is used below.
                ASSERT_EQ(aside.size(), 1u);
                if (c.name == "a directory") {
                    EXPECT_EQ(readFile(aside[0] / "inside"), "kept");
                } else if (c.name == "a FIFO") {
                    // Opening a FIFO to read blocks while it has no writer, so its type is checked
                    // and not its contents.
                    EXPECT_TRUE(std::filesystem::is_fifo(aside[0]));
                } else {
                    EXPECT_EQ(readFile(aside[0]), c.bytes);
                }
                break;
            case Kept::AtLinkTarget:
                EXPECT_TRUE(aside.empty());
                EXPECT_TRUE(std::filesystem::is_symlink(recordPath()));
                EXPECT_NE(readFile(elsewhere), good);  // the launch was saved through the link
                break;
        }
        // What is written back is valid JSON for any other tool.
        EXPECT_FALSE(nlohmann::json::parse(readFile(recordPath()), nullptr, false).is_discarded());

        restart();
        testing::internal::CaptureStderr();
        // Opens the record without counting a visit, so the values below are exactly what the
        // first launch saved.
        DatabaseManager next;
        log = testing::internal::GetCapturedStderr();
        // The link is still in place and is reported on every launch, while the other kinds of
        // damage are reported once.
        if (c.kept == Kept::AtLinkTarget)
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        else
            EXPECT_EQ(log, "");
        EXPECT_EQ(next.getNumVisits(), c.visitsAfter);
        EXPECT_EQ(next.getUserLevelHistory().size(), c.historyAfter ? 1u : 0u);
        EXPECT_EQ(next.getUserInventory().size(), c.inventoryAfter ? 1u : 0u);
        if (c.name == "invalid UTF-8") {
            ASSERT_EQ(next.getUserUpgrades().size(), 1u);
            // Each invalid byte comes back as one U+FFFD, written EF BF BD in UTF-8, so two bad
            // bytes give two of them and the S and n around them stay.
            EXPECT_EQ(next.getUserUpgrades()[0]->upgradeType, "S\xEF\xBF\xBD\xEF\xBF\xBDn");
        }
    }
}

// A record linked to nothing is left alone: no plain file replaces the link.
TEST_F(DamagedRecordTest, ALinkToNothingIsLeftAloneAndNothingIsSaved) {
    std::filesystem::create_directories(dataDir());
    // Neither the target nor its directory exists, so the launch finds a link but no record behind
    // it.
    std::filesystem::create_symlink(dataDir() / "gone" / "record.json", recordPath());
    testing::internal::CaptureStderr();
    launch();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("is a link to nothing"), std::string::npos) << log;
    // is_symlink looks at the link itself, so it holds even though the target is absent.
    EXPECT_TRUE(std::filesystem::is_symlink(recordPath()));
    // Saving must not create the missing directory through the link either.
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "gone"));
}

}  // namespace

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/ui/gallery/StoreItemGallery.h"
#include "store/StoreTestSupport.h"
#include "store/model/StoreModelConsts.h"
#include "store/model/UpgradeItemCostLookup.h"
#include "support/TracedChild.h"

namespace {

using storetest::StoreFixture;
using testsupport::TracedChild;

// A record state as one line: "currency|h1,h2,...|Kind:level,...".
std::string describe(int currency, const std::vector<int>& heights,
                     const std::vector<std::pair<std::string, int>>& upgrades) {
    std::ostringstream out;
    out << currency << "|";
    for (std::size_t i = 0; i < heights.size(); ++i) out << (i ? "," : "") << heights[i];
    out << "|";
    for (std::size_t i = 0; i < upgrades.size(); ++i)
        out << (i ? "," : "") << upgrades[i].first << ":" << upgrades[i].second;
    return out.str();
}

class StoreKillTest : public StoreFixture {
protected:
    std::string describeStored() {
        const Stored s = readBack();
        return describe(s.currency, s.petalHeights, s.upgrades);
    }
};

// The child's side: the store opened straight from the record, selling the
// shown flower and buying the first card it can afford, in turn, until it is
// killed. Before each trade it tells the parent the kind of trade and the
// record it will leave ("next sell ..." or "next buy ..."), after it that the
// trade returned ("done"); its writer says when each write of the record
// starts and ends.
TEST_F(StoreKillTest, ChildTradesUntilKilled) {
    const char* pipe = killChildPipe();
    if (!pipe) GTEST_SKIP() << "run by StoreKillTest.AKilledStoreLeavesTheRecordBeforeOrAfterATrade";
    const int fd = std::atoi(pipe);
    auto say = [fd](const std::string& line) { TracedChild::say(fd, line + "\n"); };
    openStore();
    platform::LocalStore::setFileWriter(std::make_shared<testsupport::ReportingFileWriter>(fd));
    say("ready");
    TracedChild::pause();
    int turnsWithoutTrade = 0;
    for (bool sellTurn = true;; sellTurn = !sellTurn) {
        // Nothing left to sell and nothing affordable: the child waits for its
        // kill on system calls, so that a parent stepping through them gets on.
        if (++turnsWithoutTrade > 600) {
            say("idle");
            for (;;) sched_yield();
        }
        frame();
        DatabaseManager db;
        const int currency = db.getUserCurrency();
        auto inventory = db.getUserInventory();
        std::vector<int> heights;
        for (const auto& entry : inventory) heights.push_back(entry->flowerData->petalVO->height);
        std::vector<std::pair<std::string, int>> upgrades;
        for (const auto& u : db.getUserUpgrades()) upgrades.emplace_back(u->upgradeType, u->level);

        auto& seller = *view_->flowerSeller();
        if (sellTurn && seller.inventoryItemVO() && seller.sellButton()->visible()) {
            const auto shown = std::any_cast<FlowerVOPtr>(seller.inventoryItemVO()->data);
            for (std::size_t i = 0; i < inventory.size(); ++i)
                if (inventory[i]->flowerData == shown) {
                    heights.erase(heights.begin() + static_cast<long>(i));
                    break;
                }
            say("next sell " + describe(currency + seller.inventoryItemVO()->price, heights, upgrades));
            press(*seller.sellButton());
            say("done");
            turnsWithoutTrade = 0;
        } else if (!sellTurn) {
            for (const auto& card : view_->storeItemGallery()->items()) {
                const auto& vo = *card->record();
                if (vo.isLocked || vo.isMaxed) continue;
                bool found = false;
                for (auto& u : upgrades)
                    if (u.first == vo.name) {
                        ++u.second;
                        found = true;
                    }
                if (!found) upgrades.emplace_back(vo.name, 2);
                say("next buy " + describe(currency - vo.price, heights, upgrades));
                tapCentreOf(*card->buyButton());
                say("done");
                turnsWithoutTrade = 0;
                break;
            }
        }
    }
}

// The lines of a report that are the child's own (not its writer's).
std::vector<std::string> tradeLines(const std::string& said) {
    std::vector<std::string> lines;
    std::istringstream in(said);
    for (std::string line; std::getline(in, line);)
        if (line + "\n" != testsupport::ReportingFileWriter::kStarts &&
            line + "\n" != testsupport::ReportingFileWriter::kEnds)
            lines.push_back(line);
    return lines;
}

std::size_t count(const std::string& said, const std::string& what) {
    std::size_t n = 0;
    for (auto at = said.find(what); at != std::string::npos; at = said.find(what, at + what.size())) ++n;
    return n;
}

// Whether the stored record leaves the child a flower to sell and a card to buy.
bool canTradeBothWays(const std::vector<int>& flowers, int currency,
                      const std::vector<std::pair<std::string, int>>& upgrades) {
    if (flowers.size() < 2) return false;
    for (const char* kind : {"Seed", "Sun", "Rain", "Moon"}) {
        int level = 1;
        for (const auto& [k, l] : upgrades)
            if (k == kind) level = l;
        if (level < StoreModelConsts::UPGRADE_LIMIT &&
            UpgradeItemCostLookup::getCost(kind, level) <= currency)
            return true;
    }
    return false;
}

// 36 rounds of a store killed while it trades, at a chosen one of its system
// calls. The record holds flowers and coins, so the child buys as often as it
// sells. Each round steps the child through its first trade, which measures a
// trade and its write in system calls; a third of the rounds then kill it
// inside the second trade's write, at a different point of the write each, a
// third at a point spread over the next four trades, and a third right after
// the first write of a later sale or purchase has ended, where a trade written
// in two writes would be half on disk. The record always reads back whole and
// is the one before the trade under way or after it: never a flower gone
// without its money, nor money gone without its level.
TEST_F(StoreKillTest, AKilledStoreLeavesTheRecordBeforeOrAfterATrade) {
    using testsupport::ReportingFileWriter;
    constexpr int ROUNDS = 36;
    int roundsWithTrades = 0, roundsKilledMidway = 0, roundsKilledInAWrite = 0;
    std::map<std::string, int> killedAfterAWrite;  // by kind of trade
    // The system calls of a write, as few as any write took: a lock another
    // thread holds adds a wait to a write now and then and never takes a call
    // away, so a kill placed by the first write of a round alone could land
    // past the end of a next write that met no such wait.
    long shortestWrite = std::numeric_limits<long>::max();
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A round that waits for a later trade starts on a full record.
        if (const Stored s = readBack();
            round % 3 == 2 || !canTradeBothWays(s.petalHeights, s.currency, s.upgrades))
            seed(12, 60000, {}, 0);
        platform::LocalStore::forgetOpenStores();
        std::string last = describeStored();

        const std::string root = dataDir().parent_path().string();
        TracedChild child([&root](int fd) {
            setenv("BRISOLEN_STORE_KILL_CHILD", std::to_string(fd).c_str(), 1);
            // The child works on this test's record; the data directory a test
            // binary makes for itself goes inside this test's, which is removed
            // afterwards, since a killed child cannot remove its own.
            setenv("BRISOLEN_STORE_KILL_DATA", root.c_str(), 1);
            setenv("TMPDIR", root.c_str(), 1);
            // The child's own test report is of no interest; its pipe says it all.
            if (FILE* devnull = std::fopen("/dev/null", "w")) {
                dup2(fileno(devnull), STDOUT_FILENO);
                dup2(fileno(devnull), STDERR_FILENO);
            }
            execl("/proc/self/exe", "game_tests", "--gtest_filter=StoreKillTest.ChildTradesUntilKilled",
                  static_cast<char*>(nullptr));
            _exit(2);
        });
        ASSERT_TRUE(child.runToPause()) << "the child never opened the store";
        ASSERT_EQ(tradeLines(child.said()), std::vector<std::string>{"ready"});

        // The first trade, whole: how long it and its write are.
        ASSERT_TRUE(child.stepUntilSaid(ReportingFileWriter::kStarts));
        const long writeStarts = child.stops();
        ASSERT_TRUE(child.stepUntilSaid(ReportingFileWriter::kEnds));
        const long writeLength = child.stops() - writeStarts;
        ASSERT_TRUE(child.stepUntilSaid("done"));
        const long tradeLength = child.stops();
        ASSERT_GT(writeLength, 1);
        shortestWrite = std::min(shortestWrite, writeLength);

        const int pick = round / 3, picks = ROUNDS / 3;
        if (round % 3 == 2) {
            // Right after the first write of the pick's sale or purchase (the
            // first trade was a sale, the second a purchase, and so on).
            const std::string kind = pick % 2 == 0 ? "next sell " : "next buy ";
            const std::size_t nth = count(child.said(), kind) + 1 + static_cast<std::size_t>(pick / 2);
            ASSERT_TRUE(child.stepUntil([&](const std::string& s) { return count(s, kind) >= nth; },
                                        20 * tradeLength))
                << "no such trade: " << child.said();
            const std::size_t writes = count(child.said(), ReportingFileWriter::kEnds);
            ASSERT_TRUE(child.stepUntil(
                [&](const std::string& s) { return count(s, ReportingFileWriter::kEnds) > writes; },
                4 * tradeLength))
                << child.said();
            const std::string& said = child.said();
            if (said.rfind("done") < said.rfind(kind)) ++killedAfterAWrite[kind];
        } else if (round % 3 == 0) {
            // Inside the next write, from its first system call to its last.
            ASSERT_TRUE(child.stepUntil(
                [](const std::string& s) { return count(s, ReportingFileWriter::kStarts) == 2; },
                20 * tradeLength))
                << "no second write: " << child.said();
            const long killAt = child.stops() + (shortestWrite - 1) * pick / (picks - 1);
            while (child.stops() < killAt) ASSERT_TRUE(child.step()) << child.said();
        } else {
            const long killAt = child.stops() + 4 * tradeLength * pick / (picks - 1);
            while (child.stops() < killAt) ASSERT_TRUE(child.step()) << child.said();
        }
        const std::string& said = child.said();
        if (count(said, ReportingFileWriter::kStarts) > count(said, ReportingFileWriter::kEnds))
            ++roundsKilledInAWrite;
        child.kill();
        ASSERT_TRUE(child.killedBySignal()) << "the child ended by itself";

        std::string pending;
        int trades = 0;
        for (const std::string& line : tradeLines(child.said())) {
            if (line.rfind("next ", 0) == 0) {
                pending = line.substr(line.find(' ', 5) + 1);
            } else if (line == "done") {
                last = pending;
                pending.clear();
                ++trades;
            }
        }
        if (trades > 1) ++roundsWithTrades;
        if (!pending.empty()) ++roundsKilledMidway;

        const std::string stored = describeStored();
        EXPECT_TRUE(stored == last || (!pending.empty() && stored == pending))
            << "stored " << stored << "\nbefore  " << last << "\nafter   " << pending;
        platform::LocalStore::forgetOpenStores();
        testing::internal::CaptureStderr();
        DatabaseManager reread;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the record loads without complaint";
    }
    EXPECT_TRUE(filesStartingWith("userGameDataVO.json.unreadable").empty());
    // The kills landed inside writes, inside trades, after more than one trade,
    // and after a write of each kind of trade before the trade returned.
    EXPECT_GE(roundsKilledInAWrite, ROUNDS / 3);
    EXPECT_GE(roundsKilledMidway, ROUNDS / 2);
    EXPECT_GT(roundsWithTrades, 0);
    EXPECT_EQ(killedAfterAWrite["next sell "], ROUNDS / 6);
    EXPECT_EQ(killedAfterAWrite["next buy "], ROUNDS / 6);
    std::cerr << roundsWithTrades << " of " << ROUNDS << " rounds made more than one trade, "
              << roundsKilledMidway << " were killed with a trade under way, " << roundsKilledInAWrite
              << " inside a write, " << killedAfterAWrite["next sell "] << " after a sale's write and "
              << killedAfterAWrite["next buy "] << " after a purchase's write\n";
}

}  // namespace

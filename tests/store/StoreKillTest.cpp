#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "framework/ui/gallery/StoreItemGallery.h"
#include "store/StoreTestSupport.h"

namespace {

using storetest::StoreFixture;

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
// shown flower and buying the cheapest card it can afford, in turn, until it is
// killed. Before each trade it tells the parent the record the trade will
// leave ("next ..."), after it that the trade returned ("done").
TEST_F(StoreKillTest, ChildTradesUntilKilled) {
    const char* pipe = killChildPipe();
    if (!pipe) GTEST_SKIP() << "run by StoreKillTest.AKilledStoreLeavesTheRecordBeforeOrAfterATrade";
    const int fd = std::atoi(pipe);
    auto say = [fd](const std::string& line) {
        const std::string text = line + "\n";
        if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(3);
    };
    openStore();
    say("ready");
    for (bool sellTurn = true;; sellTurn = !sellTurn) {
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
            say("next " + describe(currency + seller.inventoryItemVO()->price, heights, upgrades));
            press(*seller.sellButton());
            say("done");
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
                say("next " + describe(currency - vo.price, heights, upgrades));
                tapCentreOf(*card->buyButton());
                say("done");
                break;
            }
        }
    }
}

// 30 rounds of a store killed at a random moment while it trades. The record
// always reads back whole and is the one before the trade under way or after
// it: never a flower gone without its money, nor money gone without its level.
TEST_F(StoreKillTest, AKilledStoreLeavesTheRecordBeforeOrAfterATrade) {
    std::mt19937 random(20261227);
    const auto file = dataDir() / "userGameDataVO.json";
    int roundsWithTrades = 0, roundsKilledMidway = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (readBack().petalHeights.size() < 2) seed(12, 0, {}, 0);
        platform::LocalStore::forgetOpenStores();
        std::string last = describeStored();

        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            setenv("BRISOLEN_STORE_KILL_CHILD", std::to_string(fds[1]).c_str(), 1);
            // The child works on this test's record; the data directory a test
            // binary makes for itself goes inside this test's, which is removed
            // afterwards, since a killed child cannot remove its own.
            const std::string root = dataDir().parent_path().string();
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
        }
        close(fds[1]);
        FILE* lines = fdopen(fds[0], "r");
        ASSERT_NE(lines, nullptr);
        char buffer[4096];
        auto nextLine = [&]() -> std::string {
            if (!std::fgets(buffer, sizeof buffer, lines)) return {};
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            return line;
        };
        ASSERT_EQ(nextLine(), "ready") << "the child never opened the store";
        // A trade's length differs tenfold between builds (the sanitizers):
        // the first trade of each round measures it, and the kill lands
        // anywhere in the next four trades' time.
        using Clock = std::chrono::steady_clock;
        std::vector<std::string> said{nextLine()};
        const auto started = Clock::now();
        said.push_back(nextLine());
        const auto tradeTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
        ASSERT_EQ(said[1], "done") << said[0];
        usleep(std::uniform_int_distribution<useconds_t>(
            0, static_cast<useconds_t>(4 * tradeTime.count()))(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
        for (std::string line = nextLine(); !line.empty(); line = nextLine()) said.push_back(line);
        std::fclose(lines);

        std::string pending;
        int trades = 0;
        for (const std::string& line : said) {
            if (line.rfind("next ", 0) == 0) {
                pending = line.substr(5);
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
    // The kills must land both between trades and inside them.
    EXPECT_GT(roundsWithTrades, 5);
    EXPECT_GT(roundsKilledMidway, 5);
    std::cerr << roundsWithTrades << " of 30 rounds made more than one trade, " << roundsKilledMidway
              << " were killed with a trade under way\n";
}

}  // namespace

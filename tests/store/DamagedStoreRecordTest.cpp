// A player record holding numbers the game never makes, as a hand edit or a
// damaged disk leaves it, opened in the store and traded in: the file is kept
// with one line, the store opens on what the game could have made, no purchase
// is free, no sale takes coins away, and the store draws no more than it does
// for a sound record.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "framework/ui/gallery/StoreItemGallery.h"
#include "store/StoreTestSupport.h"
#include "store/model/StoreModelConsts.h"

namespace {

using storetest::StoreFixture;

// The peak resident memory since the last reset, in KiB; 0 where it cannot be read.
long peakKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

class DamagedStoreRecordTest : public StoreFixture {};

TEST_F(DamagedStoreRecordTest, ValuesOutsideWhatTheGameMakesAreKeptClampedOrDroppedAndTradeSafely) {
    constexpr int MAX = std::numeric_limits<int>::max();
    const auto record = dataDir() / "userGameDataVO.json";
    // Three flowers (the first: 3 petals of 44 points, one Seed level), 5000
    // coins, Sun bought up to level 3.
    seed(3, 5000, {{"Sun", 3}});
    const std::string good = readFile(record);
    ASSERT_NE(good.find("\"numPetals\":3,"), std::string::npos);
    ASSERT_NE(good.find("\"height\":44,"), std::string::npos);

    struct Case {
        std::string name;
        std::string bytes;
        const char* field;  // named in the one line; none for a sound record
        int currency;       // as the store opens on it
        int sunLevel;
        std::size_t flowers;
    };
    const auto flower = [&](const std::string& from, const std::string& to) {
        return replaced(good, from, to);
    };
    const std::vector<Case> cases = {
        {"a sound record", good, nullptr, 5000, 3, 3},
        {"currency at the maximum", replaced(good, "\"totalCurrency\":5000", "\"totalCurrency\":2147483647"),
         nullptr, MAX, 3, 3},
        {"negative currency", replaced(good, "\"totalCurrency\":5000", "\"totalCurrency\":-500"),
         "UserGameDataVO.totalCurrency", 0, 3, 3},
        {"upgrade level -1", replaced(good, "\"level\":3", "\"level\":-1"), "UpgradeHistoryVO.level", 5000, 1,
         3},
        {"upgrade level 0", replaced(good, "\"level\":3", "\"level\":0"), "UpgradeHistoryVO.level", 5000, 1,
         3},
        {"upgrade level 6", replaced(good, "\"level\":3", "\"level\":6"), "UpgradeHistoryVO.level", 5000, 5,
         3},
        {"upgrade level 10^9", replaced(good, "\"level\":3", "\"level\":1000000000"),
         "UpgradeHistoryVO.level", 5000, 5, 3},
        {"negative petal count", flower("\"numPetals\":3,", "\"numPetals\":-3,"), "FlowerVO.numPetals", 5000,
         3, 2},
        {"no petals", flower("\"numPetals\":3,", "\"numPetals\":0,"), "FlowerVO.numPetals", 5000, 3, 2},
        {"10^9 petals", flower("\"numPetals\":3,", "\"numPetals\":1000000000,"), "FlowerVO.numPetals", 5000,
         3, 2},
        {"negative height", flower("\"height\":44,", "\"height\":-44,"), "PetalVO.height", 5000, 3, 2},
        {"no height", flower("\"height\":44,", "\"height\":0,"), "PetalVO.height", 5000, 3, 2},
        {"height 10^9", flower("\"height\":44,", "\"height\":1000000000,"), "PetalVO.height", 5000, 3, 2},
        {"negative sides", flower("\"polyNumSides\":3,", "\"polyNumSides\":-3,"), "PetalVO.polyNumSides",
         5000, 3, 2},
        {"no sides", flower("\"polyNumSides\":3,", "\"polyNumSides\":0,"), "PetalVO.polyNumSides", 5000, 3,
         2},
        {"10^9 sides", flower("\"polyNumSides\":3,", "\"polyNumSides\":1000000000,"), "PetalVO.polyNumSides",
         5000, 3, 2},
        {"negative octaves", flower("\"numOctaves\":2,", "\"numOctaves\":-2,"), "PetalVO.numOctaves", 5000, 3,
         2},
        {"no octaves", flower("\"numOctaves\":2,", "\"numOctaves\":0,"), "PetalVO.numOctaves", 5000, 3, 2},
        {"10^9 octaves", flower("\"numOctaves\":2,", "\"numOctaves\":1000000000,"), "PetalVO.numOctaves",
         5000, 3, 2},
        {"a flower of level 10^9", flower("\"seedLevel\":1,", "\"seedLevel\":1000000000,"),
         "FlowerVO.seedLevel", 5000, 3, 2},
    };
    long soundPeak = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeStore();
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
            std::filesystem::remove_all(entry.path(), ec);
        writeFile(record, c.bytes);
        platform::LocalStore::forgetOpenStores();

        resetPeak();
        const long before = peakKiB();
        testing::internal::CaptureStderr();
        openStore();
        const std::string log = testing::internal::GetCapturedStderr();
        const auto aside = filesStartingWith("userGameDataVO.json.unreadable-");
        if (c.field) {
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
            EXPECT_NE(log.find(c.field), std::string::npos) << log;
            EXPECT_EQ(aside.size(), 1u);
            if (!aside.empty()) {
                EXPECT_EQ(readFile(aside[0]), c.bytes);
            }
        } else {
            EXPECT_EQ(log, "");
            EXPECT_TRUE(aside.empty());
        }
        DatabaseManager db;
        EXPECT_EQ(db.getUserCurrency(), c.currency);
        EXPECT_EQ(db.getUpgradeItemLevel("Sun"), c.sunLevel);
        EXPECT_EQ(db.getUserInventory().size(), c.flowers);
        EXPECT_EQ(model_->inventory()->size(), c.flowers);

        // Play goes on: every flower sold, each card tapped twice.
        for (std::size_t sale = 0; sale < c.flowers; ++sale) {
            const int coins = db.getUserCurrency();
            ASSERT_TRUE(view_->flowerSeller()->inventoryItemVO());
            const int price = view_->flowerSeller()->inventoryItemVO()->price;
            EXPECT_GT(price, 0);
            press(*view_->flowerSeller()->sellButton());
            EXPECT_EQ(db.getUserCurrency(), static_cast<int>(std::min<long long>(MAX, 0LL + coins + price)));
        }
        EXPECT_TRUE(db.getUserInventory().empty());
        for (int tap = 0; tap < 8; ++tap) {
            auto& card = *view_->storeItemGallery()->items().at(static_cast<std::size_t>(tap % 4));
            const std::string kind = card.record()->name;
            const int coins = db.getUserCurrency(), level = db.getUpgradeItemLevel(kind);
            press(*card.buyButton());
            const int paid = coins - db.getUserCurrency();
            if (db.getUpgradeItemLevel(kind) == level) {
                EXPECT_EQ(paid, 0) << kind;
            } else {
                // A purchase: one level for its quoted price, never for nothing.
                EXPECT_EQ(db.getUpgradeItemLevel(kind), level + 1) << kind;
                EXPECT_GT(paid, 0) << kind;
            }
            EXPECT_GE(db.getUserCurrency(), 0);
            EXPECT_LE(db.getUpgradeItemLevel(kind), StoreModelConsts::UPGRADE_LIMIT) << kind;
        }

        // Nothing more is drawn than for the sound record.
        const long peak = peakKiB() - before;
        if (!soundPeak) soundPeak = std::max(1L, peak);
        EXPECT_LT(peak, soundPeak + 64 * 1024) << "peak memory grew by " << peak << " KiB";

        // The next launch reads what this one wrote, without a word.
        closeStore();
        platform::LocalStore::forgetOpenStores();
        testing::internal::CaptureStderr();
        DatabaseManager next;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

}  // namespace

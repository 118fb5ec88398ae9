/*
 * For each device and each store state, seeds a player record, opens the store on it, lets the
 * animations run and saves a snapshot whose corner pixel is checked. One test body walks through
 * the states in a loop, so the fixture's teardown runs once per device and the loop itself has to
 * undo what each state leaves behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ui/gallery/StoreItemGallery.h"
#include "store/StoreTestSupport.h"
#include "support/Devices.h"

namespace {

using storetest::StoreFixture;

class StoreScreenshotTest : public StoreFixture, public ::testing::WithParamInterface<const char*> {};

// The store on each kind of screen, in the states a player meets, written
// under test-output as store-<device>-<state>.png, with a few pixels read back.
TEST_P(StoreScreenshotTest, TheStoreInEachStateAPlayerMeets) {
    const std::string device = GetParam();
    useDevice(device);
    // The point scales with the content factor: pixel 48 at factor 2, pixel 56 at factor 4.
    const auto backdrop = [&](const testsupport::RgbaImage& px) {
        // The yellow backdrop at the top left, under the subtle vignette.
        const auto c = px.at(4 * factor_ + 40, 4 * factor_ + 40);
        EXPECT_GT(c.r, 150) << c;
        EXPECT_GT(c.g, 140) << c;
        // Rules out a white or grey corner: 255, 255, 255 passes the two checks above but fails
        // here, as 255 is not below 215.
        EXPECT_LT(c.b, c.r - 40) << c;
    };
    struct State {
        const char* name;
        int flowers;
        int currency;
        std::vector<storetest::Upgrade> upgrades;
        bool secondPage, sellFromSecondPage;
        double seconds = 2;  // the reveal and the seller's growth play out
    };
    const std::vector<storetest::Upgrade> maxed{{"Seed", 5}, {"Sun", 5}, {"Rain", 5}, {"Moon", 5}};
    const State states[] = {
        {"empty", 0, 0, {}, false, false},
        {"one-flower-revealing", 1, 250, {}, false, false, 0.7},
        {"one-flower", 1, 250, {}, false, false},
        {"six-flowers", 6, 1234, {{"Seed", 2}}, false, false},
        {"seven-flowers-page-2", 7, 56789, {{"Sun", 3}, {"Rain", 2}}, true, false},
        {"after-sale-from-page-2", 7, 56789, {{"Sun", 3}, {"Rain", 2}}, true, true},
        {"all-maxed", 2, 1000000, maxed, false, false},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        // Level 0 makes makeFlower vary the upgrade levels from flower to flower; 5 gives them all
        // the same.
        seed(s.flowers, s.currency, s.upgrades, s.name == std::string("all-maxed") ? 5 : 0);
        openStore();
        run(s.seconds);
        auto gallery = view_->inventoryGallery();
        if (s.secondPage) {
            press(*gallery->nextButton());
            // Six flowers fill a page, so the seventh stands alone on the second.
            ASSERT_EQ(gallery->items().size(), 1u);
        }
        if (s.sellFromSecondPage) {
            tapCentreOf(*gallery->items().at(0));
            run(1);
            press(*view_->flowerSeller()->sellButton());
            // Selling the page's only flower leaves the gallery on the emptied page, with the way
            // back still shown.
            EXPECT_TRUE(gallery->items().empty());
            EXPECT_TRUE(gallery->previousButton()->visible());
            run(1);
        }
        const auto px = shoot(device + "-" + s.name);
        backdrop(px);
        // Tweens, juggler and open stores are global, and the stage is shared by all states of a
        // device, so each is cleared before the next seed.
        closeStore();
        platform::TweenKit::killAll();
        platform::Juggler::main().purge();
        stage_->removeChildren(0, -1, true);
        platform::LocalStore::forgetOpenStores();
    }
}

// Test names may not contain hyphens, hence the name generator.
INSTANTIATE_TEST_SUITE_P(Devices, StoreScreenshotTest,
                         ::testing::Values("desktop", "phone-960x640-ios", "tablet-2048x1536-ios"),
                         [](const auto& info) { return testsupport::caseNameOf(info.param); });

}  // namespace

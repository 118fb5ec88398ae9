/*
 * Tests how a garden makes flowers and reports on them, and how a flower record works out its
 * worth. Upgrade levels go into the store and a scripted random source replaces the runtime's
 * before a garden is built, so each drawn field has a value known in advance. Reports come back
 * through the garden's update event, gathered by a watcher, with time moved on by hand on the
 * stage. The last test needs no garden and works on records built directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "assets/QuorvaleContent.h"
#include "framework/utils/ColorUtils.h"
#include "game/model/ModelTestSupport.h"
#include "game/model/gardenModel/GardenModel.h"
#include "game/model/gardenModel/GardenModelEvent.h"
#include "game/model/gardenModel/GardenModelVO.h"
#include "game/model/noteTypeActions/GrowVO.h"
#include "store/model/StoreModelConsts.h"
#include "support/FlowerRecords.h"

using modeltest::ScriptedRandom;
using modeltest::StageScope;

namespace {

class GardenModelTest : public StoreSandbox {};

// The listener keeps a raw pointer to this object, so a watch must stay where it was made, neither
// copied nor moved, for as long as its garden can still send.
struct GardenWatch {
    std::vector<std::shared_ptr<GardenModelVO>> reports;
    explicit GardenWatch(GardenModel& garden) {
        garden.addEventListener(GardenModelEvent::UPDATE,
                                [this](platform::Event& e) { reports.push_back(e.dataAs<GardenModelVO>()); });
    }
    int count(const std::string& type) const {
        int n = 0;
        for (auto& r : reports) n += r->type == type;
        return n;
    }
};

TEST_F(GardenModelTest, FlowersPerLevelAndOrbitSizesFollowTheStageWidth) {
    // The first orbit is three eighths of the width and the second is half: 512 gives 192 and 256,
    // 480 gives 180 and 240.
    for (auto [width, first, second] : {std::tuple{512.0, 192, 256}, std::tuple{480.0, 180, 240}}) {
        StageScope scope(width, 320);
        for (const auto& row : QuorvaleContent::LEVELS) {
            const int level = row.number;
            auto garden = std::make_shared<GardenModel>(scope.stage, static_cast<int>(width));
            // Listens before any flower is made, because the new-flower reports counted below are
            // sent during generation.
            GardenWatch watch(*garden);
            auto flowers = garden->generateFlowerVOVect(level);
            ASSERT_EQ(flowers.size(), level == 1 ? 1u : 2u) << "level " << level;
            EXPECT_EQ(watch.count(GardenModelEvent::NEW_FLOWER), static_cast<int>(flowers.size()));
            EXPECT_EQ(flowers[0]->orbitWidth, first);
            EXPECT_EQ(flowers[0]->orbitHeight, first);
            if (flowers.size() == 2) {
                EXPECT_EQ(flowers[1]->orbitWidth, second) << "width " << width;
            }
            // The garden hands out its own list of the very same records.
            EXPECT_EQ(garden->activeFlowers(), flowers);
        }
    }
}

TEST_F(GardenModelTest, DrawsEachFieldInOrderFromTheRandomSource) {
    StageScope scope;
    modeltest::setUpgrades({{"Sun", 5}, {"Rain", 2}, {"Seed", 4}});
    // speed, ring rate, thickness, variation, offset, petals, receptacle colour,
    // radius, petal line, rotation, sides, height, width, colour, fractal.
    ScriptedRandom random(
        {0.0, 1.0 - 1e-12, 0.5, 0.999, 0.25, 0.95, 0.5, 0.999, 0.5, 0.5, 0.3, 0.999, 0.0, 0.5, 0.6});
    GardenModel garden(scope.stage, 512);
    auto flower = garden.generateNewFlowerData();
    // The speed range is symmetric: a draw of 0 gives -0.75, and 0.5 gives standstill.
    EXPECT_DOUBLE_EQ(flower->speedMultiplier, -0.75);
    EXPECT_NEAR(garden.ringRotationRate(flower), 0.25, 1e-9);
    EXPECT_EQ(flower->lineThickness, 3);
    EXPECT_EQ(flower->lineThicknessVariationPercentage, 79);
    EXPECT_DOUBLE_EQ(flower->lineThicknessVariationOffsetRads, M_PI / 2);
    // round(3 + 0.95 x 5) = round(7.75) = 8.
    EXPECT_EQ(flower->numPetals, 8);
    EXPECT_EQ(flower->seedLevel, 4);
    EXPECT_EQ(flower->sunLevel, 5);
    EXPECT_EQ(flower->rainLevel, 2);
    // Moon was not among the upgrades set above; an unbought kind counts as level 1, not 0.
    EXPECT_EQ(flower->moonLevel, 1);
    // int(0x7FFFFF) darkened by 40 %.
    EXPECT_EQ(flower->receptacleVO->color, static_cast<int>(ColorUtils::darkenColor(0x7FFFFF, 40)));
    // Sun 5 scales sizes by 1 + 5 / 10 = 1.5, and the scaling comes after the rounding.
    EXPECT_EQ(flower->receptacleVO->radius, 12);  // round(8) x 1.5
    EXPECT_DOUBLE_EQ(flower->petalVO->lineThickness, 1.5 * 1.5);
    EXPECT_DOUBLE_EQ(flower->petalVO->polyRotationRadians, M_PI);
    EXPECT_EQ(flower->petalVO->polyNumSides, 3);
    EXPECT_EQ(flower->petalVO->height, 135);  // round(90) x 1.5
    EXPECT_EQ(flower->petalVO->width, 7);     // int(round(5) x 1.5): the range starts at 5
    EXPECT_EQ(flower->petalVO->color, static_cast<int>(0.5 * 0xFFFFFF));
    EXPECT_TRUE(flower->petalVO->fractal);
    EXPECT_EQ(flower->petalVO->blendMode, "hardlight");
    EXPECT_EQ(flower->petalVO->channel, 14);
    EXPECT_EQ(flower->accuracy, 0);
    EXPECT_TRUE(flower->lifecycle.empty());
}

TEST_F(GardenModelTest, PetalCountDistributionAndSunScaledSizes) {
    StageScope scope;
    // round(U(3, 8)) gives the ends half the share of the inner counts.
    std::map<int, int> petals;
    {
        ScriptedRandom random;
        GardenModel garden(scope.stage, 512);
        for (int i = 0; i < 100; ++i) {
            // Takes the middle of each of 100 equal slices, so no draw sits on a rounding
            // boundary. 3 + 5r rounds to 3 only for r below 0.1, which is 10 slices, while 4
            // covers 0.1 to 0.3, which is 20.
            double r = (i + 0.5) / 100;
            // The petal count is the sixth draw, so five fillers go before it. One flower uses up
            // all six values and its later draws fall back to 0.5, which leaves the script empty
            // for the next round.
            random.push({0.5, 0.5, 0.5, 0.5, 0.5, r});
            petals[garden.generateNewFlowerData()->numPetals]++;
        }
    }
    EXPECT_EQ(petals, (std::map<int, int>{{3, 10}, {4, 20}, {5, 20}, {6, 20}, {7, 20}, {8, 10}}));

    struct Case {
        int sun;
        double r;
        int radius;
        int height;
    };
    // Radius is drawn from 5 to 8 and height from 40 to 90, then scaled by Sun and cut to an int.
    // Sun 1 gives 8 x 1.1 = 8.8, so 8, and 90 x 1.1 = 99; Sun 5 gives 5 x 1.5 = 7.5, so 7.
    for (Case c :
         {Case{1, 0.0, 5, 44}, Case{1, 0.999, 8, 99}, Case{5, 0.0, 7, 60}, Case{5, 0.999, 12, 135}}) {
        if (c.sun > 1) {
            modeltest::setUpgrades({{"Sun", c.sun}});
        } else {
            modeltest::setUpgrades({});
        }
        // With an empty script every draw is the case's r. The source is shared by the whole
        // runtime and cleared by the destructor, so each case installs its own.
        ScriptedRandom random({}, c.r);
        GardenModel garden(scope.stage, 512);
        auto flower = garden.generateNewFlowerData();
        EXPECT_EQ(flower->receptacleVO->radius, c.radius) << "sun " << c.sun << " r " << c.r;
        EXPECT_EQ(flower->petalVO->height, c.height) << "sun " << c.sun << " r " << c.r;
        // Width is bounded by the already scaled height, scaled by Sun once more.
        EXPECT_LE(flower->petalVO->width, static_cast<int>(flower->petalVO->height * (1 + c.sun / 10.0)));
    }
}

// The garden's tables are what a stored flower is checked against: every flower
// it makes, at every upgrade level and at both ends of every draw, passes.
TEST_F(GardenModelTest, EveryFlowerTheGardenMakesIsWithinItsOwnTables) {
    StageScope scope;
    for (int level = 1; level <= StoreModelConsts::UPGRADE_LIMIT; ++level) {
        modeltest::setUpgrades({{"Seed", level}, {"Sun", level}, {"Rain", level}, {"Moon", level}});
        for (double r : {0.0, 0.25, 0.5, 0.75, 1 - 1e-12}) {
            ScriptedRandom random({}, r);
            GardenModel garden(scope.stage, 512);
            auto flower = garden.generateNewFlowerData();
            flower->accuracy = 100;
            EXPECT_EQ(flower->fieldsOutsideGarden(), std::vector<std::string>{})
                << "level " << level << " r " << r;
        }
    }
    // Just outside is outside.
    auto flower = testsupport::FlowerRecord().petals(9).petalSize(203, 136).build();
    // At Sun 5 the tallest petal is 135 and the widest 135 x 1.5 = 202.5, cut to 202, so 203 by
    // 136 is one too many each way, as are 9 petals. The names are compared in order.
    EXPECT_EQ(flower->fieldsOutsideGarden(),
              (std::vector<std::string>{"FlowerVO.numPetals", "PetalVO.height", "PetalVO.width"}));
}

TEST_F(GardenModelTest, OrbitPositionEveryFrameFromConstructionUntilClose) {
    StageScope scope;
    ScriptedRandom random({}, 0.5);
    auto garden = std::make_shared<GardenModel>(scope.stage, 512);
    GardenWatch watch(*garden);
    scope.stage->advanceTime(0.5);
    ASSERT_EQ(watch.reports.size(), 1u);
    EXPECT_EQ(watch.reports[0]->type, GardenModelEvent::ORBIT_POSITION);
    EXPECT_TRUE(watch.reports[0]->orbitCoordinateVO.empty());

    // With r = 0.5: speed 0 (the flower stays put on its orbit but keeps
    // turning), ring rate 0. The second flower's speed is then set by hand.
    auto still = garden->generateNewFlowerData();
    auto moving = garden->generateNewFlowerData();
    moving->speedMultiplier = 0.5;
    watch.reports.clear();
    scope.stage->advanceTime(1.5);
    ASSERT_EQ(watch.reports.size(), 1u);
    // Refers into the report held by the watch, so the reports must not be cleared until the last
    // use of the coordinates.
    const auto& coords = watch.reports[0]->orbitCoordinateVO;
    ASSERT_EQ(coords.size(), 2u);
    double w = still->orbitWidth;
    EXPECT_DOUBLE_EQ(coords[0].flowerXPos, w);  // cos(0) at the box's right edge
    EXPECT_DOUBLE_EQ(coords[0].flowerYPos, w / 2);
    // 0.5 + 1.5 seconds: the time before the flower was made counts too, so a new flower does not
    // start from zero.
    EXPECT_DOUBLE_EQ(coords[0].flowerRotationRads, 2.0);
    EXPECT_DOUBLE_EQ(coords[0].ringRotationRads, 0.0);
    EXPECT_DOUBLE_EQ(coords[0].step, 2.0);
    double w2 = moving->orbitWidth;
    // The angle is speed times elapsed time, 0.5 x 2.0 = 1.0 radian, around the centre of the
    // orbit's box.
    EXPECT_DOUBLE_EQ(coords[1].flowerXPos, std::cos(1.0) * w2 / 2 + w2 / 2);
    EXPECT_DOUBLE_EQ(coords[1].flowerYPos, std::sin(1.0) * w2 / 2 + w2 / 2);

    garden->close();
    // Cleared after closing, so only a report from the next frame could fail the check.
    watch.reports.clear();
    scope.stage->advanceTime(0.1);
    EXPECT_TRUE(watch.reports.empty());
}

TEST_F(GardenModelTest, EveryFlowerGetsTheSameRecordObject) {
    StageScope scope;
    GardenModel garden(scope.stage, 512);
    auto flowers = garden.generateFlowerVOVect(2);
    auto grow = std::make_shared<GrowVO>();
    garden.updateFlowerLifeCycles(grow);
    garden.updateFlowerLifeCycles(grow);
    for (auto& f : flowers) {
        ASSERT_EQ(f->lifecycle.size(), 2u);
        // Compares pointers: the flowers share one record rather than holding copies, so a later
        // change to it would show in all of them.
        EXPECT_EQ(f->lifecycle[0], grow);
    }
}

TEST(FlowerValue, Cases) {
    struct Case {
        int petals, height, seed, sun, rain, moon, accuracy, value;
    };
    constexpr int MAX = std::numeric_limits<int>::max();
    // Fits an int, but G x G does not; the product of three MAX values is too large even for 64
    // bits.
    constexpr int G = 1'000'000'000;
    // The base is petals x height x seed / 5, cut to an int: 3 x 44 x 2 / 5 = 52.8 gives 52. With
    // all four levels at 5 the accuracy is added, 480 + 80 = 560, but Moon at 4 leaves 480. Each
    // part stops at 0 by itself: height -66 still yields the bonus of 90, and accuracy -80 takes
    // nothing off 480.
    for (Case c :
         {Case{5, 66, 1, 1, 1, 1, 90, 66}, Case{8, 60, 5, 5, 5, 5, 80, 560}, Case{8, 60, 5, 5, 5, 4, 80, 480},
          Case{3, 44, 2, 1, 1, 1, 100, 52}, Case{7, 99, 5, 5, 5, 5, 0, 693},
          // What no garden makes: never below 0, never past the largest int.
          Case{-5, 66, 1, 1, 1, 1, 90, 0}, Case{5, -66, 5, 5, 5, 5, 90, 90}, Case{8, 60, -5, 5, 5, 5, 80, 0},
          Case{8, 60, 5, 5, 5, 5, -80, 480}, Case{G, G, 5, 1, 1, 1, 0, MAX}, Case{8, 60, G, 1, 1, 1, 0, MAX},
          Case{8, 60, 5, G, G, G, G, MAX}, Case{MAX, MAX, MAX, MAX, MAX, MAX, MAX, MAX}}) {
        // The type is spelled out because the chain ends without build() and is converted to the
        // pointer here. Width is 0 since the expected values rest on height alone.
        const FlowerVOPtr flower = testsupport::FlowerRecord::blank()
                                       .petals(c.petals)
                                       .petalSize(0, c.height)
                                       .levels(c.seed, c.sun, c.rain, c.moon)
                                       .accuracy(c.accuracy);
        const FlowerVO& f = *flower;
        EXPECT_EQ(f.value(), c.value) << c.petals << " petals of " << c.height;
    }
}

}  // namespace

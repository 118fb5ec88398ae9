/*
 * Checks how a GardenManager turns a list of flower records into orbit rings, shows them, grows
 * and moves them, and finally lets them go. The tests share one cycle: initFlowers builds a hidden
 * ring per record, showNextFlower reveals rings in list order, updateOrbits places flowers and
 * turns ring pictures by index, and grow starts tweens that advance when the main Juggler is
 * stepped by hand. Teardown goes in two steps, disposeFlowers and then dispose, because flowers
 * and ring pictures are released separately. The last test draws the garden offscreen and samples
 * pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "database/DatabaseManager.h"
#include "framework/utils/ImageUtils.h"
#include "game/view/animatedElements/garden/GardenManager.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/display/Perspective.h"
#include "platform/display/Quad.h"
#include "platform/support/GLTestSupport.h"
#include "support/FlowerRecords.h"
#include "support/Snapshot.h"

namespace {

// A plain flower (its petals without noise) on an orbit of its own.
FlowerVOPtr orbitingFlower(int orbitWidth, int orbitHeight, int rainLevel = 3) {
    return testsupport::FlowerRecord::blank()
        .petals(4)
        .levels(2, 0, rainLevel, 0)
        .orbit(orbitWidth, orbitHeight)
        .flower([](FlowerVO& flower) {
            flower.lineThickness = 4;
            flower.lineThicknessVariationPercentage = 50;
            flower.lineThicknessVariationOffsetRads = 0.3;
        })
        .receptacle(5, 0x806020)
        .petalSize(12, 40)
        .petalColor(0x3070C0)
        .petal([](PetalVO& petal) {
            petal.lineThickness = 1;
            petal.polyNumSides = 3;
            petal.blendMode = "hardlight";
        });
}

class GardenManagerTest : public ::testing::Test {
protected:
    // Perspective is set through a static call, so it is state shared across tests; setting it
    // here gives each test the same 512 by 384 stage whatever ran before.
    void SetUp() override {
        DatabaseManager().updateBenchmark(0);
        platform::Perspective::setCurrent(platform::Perspective::forStage(512, 384));
    }
};

}  // namespace

TEST_F(GardenManagerTest, OneHiddenCentredRingPerFlowerInListOrder) {
    auto garden = platform::make<GardenManager>();
    // The two orbits differ in size, so a ring built from the wrong record would fail the width
    // check as well as the record comparison.
    const std::vector<FlowerVOPtr> flowers{orbitingFlower(300, 200), orbitingFlower(160, 120)};
    garden->initFlowers(flowers);
    ASSERT_EQ(garden->numRings(), 2);
    for (int i = 0; i < 2; ++i) {
        const OrbitRing* ring = garden->ringAt(i);
        ASSERT_TRUE(ring);
        EXPECT_FALSE(ring->visible());
        ASSERT_TRUE(ring->flower());
        EXPECT_EQ(ring->flower()->flowerVO(), flowers[i]);
        EXPECT_EQ(ring->getChildIndex(ring->flower().get()), 1);  // above the ring picture
        // Centred on the stage by the ring picture's box, which starts at the ring's origin.
        const platform::Rectangle box = ring->ring()->getBounds(ring);
        EXPECT_NEAR(box.left(), 0, 0.5);
        EXPECT_NEAR(box.top(), 0, 0.5);
        // The box starts at the ring's origin, so adding half its width to the ring's x gives the
        // stage position of its middle: for the 300 wide orbit that is x + 150, give or take the
        // stroke.
        EXPECT_NEAR(ring->x() + box.width / 2, ImageUtils::appWidth() / 2.0, 0.5);
        EXPECT_NEAR(ring->y() + box.height / 2, ImageUtils::appHeight() / 2.0, 0.5);
        EXPECT_NEAR(box.width, flowers[i]->orbitWidth, 8);  // the stroke reaches a little out
    }
    garden->disposeFlowers();
    garden->dispose();
}

TEST_F(GardenManagerTest, SeedsRevealRingsOneByOneWhileHiddenFlowersStillGrow) {
    auto garden = platform::make<GardenManager>();
    garden->initFlowers({orbitingFlower(300, 200), orbitingFlower(160, 120)});
    garden->showNextFlower();
    EXPECT_TRUE(garden->ringAt(0)->visible());
    EXPECT_FALSE(garden->ringAt(1)->visible());

    // Growth is asked of the whole garden while ring 1 is still hidden. Stepping the clock by 0.3,
    // past the 0.25 given to grow, lets the tweens finish, so exact end values can be compared.
    garden->grow(0.1, 0.25);
    platform::Juggler::main().advanceTime(0.3);
    for (int i = 0; i < 2; ++i) {
        const Petal* petal = garden->ringAt(i)->flower()->petalAt(0);
        EXPECT_NEAR(petal->petal3D()->bend(), 0.98, 1e-9) << i;
        EXPECT_NEAR(petal->petal3D()->scaleX(), 0.15, 1e-9) << i;
    }

    // The first of these calls reveals ring 1; the second finds no hidden ring left and must be
    // harmless.
    garden->showNextFlower();
    garden->showNextFlower();  // every ring shows: nothing more to do
    EXPECT_TRUE(garden->ringAt(0)->visible());
    EXPECT_TRUE(garden->ringAt(1)->visible());
    garden->disposeFlowers();
    garden->dispose();
}

TEST_F(GardenManagerTest, OrbitUpdatesPlaceEachFlowerAndTurnEachRing) {
    auto garden = platform::make<GardenManager>();
    garden->initFlowers({orbitingFlower(300, 200), orbitingFlower(160, 120)});
    std::vector<OrbitCoordinateVO> coordinates(2);
    // The two entries share no position or angle, so swapped indexes or mixed-up fields show up as
    // a failure.
    coordinates[0] = {10, 20, 0.5, 1.25, 0};
    coordinates[1] = {150, 60, -1, 3, 0};
    // Only the centre is kept, since turning the picture changes the size of its bounding box but
    // not the middle of it. It has to be measured before updateOrbits for the later comparison to
    // mean anything.
    const platform::Point centreBefore = [&] {
        const auto box = garden->ringAt(1)->ring()->getBounds(garden->ringAt(1));
        return platform::Point{box.left() + box.width / 2, box.top() + box.height / 2};
    }();
    garden->updateOrbits(coordinates);
    for (int i = 0; i < 2; ++i) {
        const OrbitRing* ring = garden->ringAt(i);
        EXPECT_DOUBLE_EQ(ring->flower()->x(), coordinates[i].flowerXPos);
        EXPECT_DOUBLE_EQ(ring->flower()->y(), coordinates[i].flowerYPos);
        // Angles are compared modulo a full turn, as a display object may store them wrapped. If 3
        // came back as 3 - 2π, the difference of -2π would leave a remainder of 0 and still pass.
        EXPECT_NEAR(std::remainder(ring->flower()->rotation() - coordinates[i].flowerRotationRads, 2 * M_PI),
                    0, 1e-9);
        EXPECT_NEAR(std::remainder(ring->ring()->rotation() - coordinates[i].ringRotationRads, 2 * M_PI), 0,
                    1e-9);
    }
    // The ring turns about its own centre.
    const auto box = garden->ringAt(1)->ring()->getBounds(garden->ringAt(1));
    EXPECT_NEAR(box.left() + box.width / 2, centreBefore.x, 0.5);
    EXPECT_NEAR(box.top() + box.height / 2, centreBefore.y, 0.5);
    garden->disposeFlowers();
    garden->dispose();
}

TEST_F(GardenManagerTest, DisposeFlowersReleasesTheFlowersAndTheRingsGoWithTheGarden) {
    auto garden = platform::make<GardenManager>();
    garden->initFlowers({orbitingFlower(300, 200)});
    OrbitRing* ring = garden->ringAt(0);
    // The receptacle and the ring texture are fetched up front because they are questioned after
    // their owners have been disposed.
    auto receptacle = ring->flower()->receptacle();
    auto* ringImage = dynamic_cast<platform::Image*>(ring->ring()->getChildAt(0));
    ASSERT_TRUE(ringImage);
    const auto ringTexture = ringImage->texture();
    garden->disposeFlowers();
    EXPECT_TRUE(receptacle->isDisposed());
    // A ring's texture outlives disposeFlowers and is released by the garden's own dispose, so
    // skipping that second call would leave it allocated.
    EXPECT_FALSE(ringTexture->isDisposed());
    garden->dispose();
    EXPECT_TRUE(ringTexture->isDisposed());
}

TEST_F(GardenManagerTest, AShownRingDrawsItsEllipseWithTheFlowerOnIt) {
    // Drawing needs a live GL context, so the test stops here without one.
    ASSERT_NE(gltest::context(), nullptr);
    const int w = ImageUtils::appWidth(), h = ImageUtils::appHeight();
    auto garden = platform::make<GardenManager>();
    garden->initFlowers({orbitingFlower(300, 200), orbitingFlower(160, 120)});
    garden->showNextFlower();
    std::vector<OrbitCoordinateVO> coordinates(2);
    coordinates[0] = {300, 100, 0, 0, 0};  // the flower on the ring's right end
    garden->updateOrbits(coordinates);
    garden->grow(0.1, 0.25);
    platform::Juggler::main().advanceTime(0.3);

    const auto pixels =
        testsupport::snapshot(*garden, {static_cast<double>(w), static_cast<double>(h)}, "garden.png");
    const OrbitRing* ring = garden->ringAt(0);
    // The ring's left end, where its stroke is, shows the ring colour; its middle stays empty.
    auto at = [&](double x, double y) { return pixels.atPoint(x, y); };
    // The orbit is 200 high and its box starts at the ring's origin, so 100 down is the height at
    // which the ellipse reaches its left and right ends.
    const double midY = ring->y() + 100;
    int ringPixels = 0;
    // The stroke's thickness varies, so its exact column is not fixed; one match among the six
    // pixels inward from the left edge is enough.
    for (int dx = 0; dx < 6; ++dx)
        if (gltest::near(at(ring->x() + dx, midY), {0x14, 0x26, 0x3B, 255}, 12)) ++ringPixels;
    EXPECT_GT(ringPixels, 0);
    EXPECT_TRUE(gltest::near(at(ring->x() + 150, midY), {0, 0, 0, 255}, 4));
    // The flower's receptacle sits on the ring's right end; the hidden ring draws nothing.
    const auto flower = at(ring->x() + 300, midY);
    // The empty background sums to 0, so a total above 40 shows that something was drawn here
    // without tying the test to exact shading.
    EXPECT_GT(flower.r + flower.g + flower.b, 40) << flower;
    garden->disposeFlowers();
    garden->dispose();
}

/*
 * Checks how a flower grows: petals start small and curled, each grow step widens and uncurls
 * them, and a full row opens the next one up to a limit set by the rain level. The tests call grow
 * and then advance the main juggler, so the tweens run without real time. Others look at a petal's
 * picture, at the strips it is cut into for bending, and at the release of textures. The fixture
 * seeds the random source, sets the stored benchmark and fixes the perspective before each test,
 * because shapes, strip count and measured sizes depend on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "core/Strip3dBend.h"
#include "database/DatabaseManager.h"
#include "game/view/animatedElements/garden/Flower.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/Random.h"
#include "platform/display/Perspective.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/draw/Raster.h"
#include "platform/draw/VectorGraphics.h"
#include "platform/render/Painter.h"
#include "platform/support/GLTestSupport.h"
#include "support/FlowerRecords.h"
#include "support/Snapshot.h"

namespace {

// A fixed flower of five petals, as the garden model would describe it.
FlowerVOPtr makeFlowerVO(int seedLevel, int rainLevel, int numPetals = 5) {
    // Only the seed and rain levels vary between tests; the other two levels stay at 0.
    return testsupport::FlowerRecord().petals(numPetals).levels(seedLevel, 0, rainLevel, 0);
}

// One growth step as an action record gives it, with its tweens played out.
void growStep(Flower& flower, double bendAmount = 0.1, double tweenTime = 0.25, double wait = 0.3) {
    // The default wait of 0.3 s is longer than the 0.25 s tween, so each step has arrived before
    // the next begins. A caller that passes a shorter wait leaves the tween unfinished on purpose.
    flower.grow(bendAmount, tweenTime);
    platform::Juggler::main().advanceTime(wait);
}

// A petal's name is its row number as text, counted from 1, so the largest name is the number of
// rows. A flower without petals gives 0.
int rowsOf(const Flower& flower) {
    int rows = 0;
    for (int i = 0; i < flower.numPetals(); ++i) rows = std::max(rows, std::stoi(flower.petalAt(i)->name()));
    return rows;
}

class FlowerTest : public ::testing::Test {
protected:
    // The engine is held by a shared pointer because the random source keeps using it after SetUp
    // has returned. The benchmark of 5000 is above the limit of 1000, so petals are cut into 6
    // strips unless a test stores another value.
    void SetUp() override {
        // Flower shapes are random: a seeded source makes every measurement repeatable.
        auto engine = std::make_shared<std::mt19937>(1234);
        platform::setRandomSource([engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); });
        DatabaseManager().updateBenchmark(5000);
        // Measured sizes go through the last drawn stage's perspective: fix it to the game's.
        platform::Perspective::setCurrent(platform::Perspective::forStage(512, 384));
    }
    // Random source and benchmark are global, so both are reset here. Otherwise later tests would
    // draw from this fixture's seeded engine or see its benchmark.
    void TearDown() override {
        platform::setRandomSource({});
        DatabaseManager().updateBenchmark(0);
    }
};

}  // namespace

TEST_F(FlowerTest, StartsWithOneCurledRowAroundTheReceptacle) {
    auto flower = platform::make<Flower>(makeFlowerVO(1, 1));
    EXPECT_EQ(flower->petalRowCount(), 1);
    ASSERT_EQ(flower->numPetals(), 5);
    EXPECT_EQ(flower->getChildIndex(flower->receptacle().get()), 1);  // above the petals
    // Five petals stand 72 degrees apart on a circle of radius 3. Petal 0 is at (3, 0) and petal 1
    // at about (0.93, 2.85).
    for (int i = 0; i < 5; ++i) {
        const Petal* petal = flower->petalAt(i);
        EXPECT_EQ(petal->name(), "1");
        EXPECT_EQ(petal->petal3D()->bend(), 1);
        EXPECT_DOUBLE_EQ(petal->petal3D()->scaleX(), 0.1);
        // Spread evenly round half the receptacle radius, each turned to face out.
        const double angle = 2 * M_PI / 5 * i;
        EXPECT_NEAR(petal->x(), std::cos(angle) * 3, 1e-9);
        EXPECT_NEAR(petal->y(), std::sin(angle) * 3, 1e-9);
        // The remainder removes whole turns, so a rotation stored as, say, -72 degrees matches an
        // angle of 288.
        EXPECT_NEAR(std::remainder(petal->rotation() - angle, 2 * M_PI), 0, 1e-9);
        EXPECT_DOUBLE_EQ(petal->pivotX(), 3);
        EXPECT_DOUBLE_EQ(petal->pivotY(), -3);
    }
    flower->disposeTextures();
}

TEST_F(FlowerTest, TheRainLevelBornWithDecidesHowManyRowsOpen) {
    // The number of rows is the rain level held between 1 and 3: level 0 still opens one row, and
    // levels 4 and 5 open no more than level 3.
    const struct { int rainLevel, rows; } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 3}};
    for (const auto& c : cases) {
        auto flower = platform::make<Flower>(makeFlowerVO(1, c.rainLevel));
        // At 0.02 a step a petal needs 50 steps to uncurl from 1 to 0. The third row opens after
        // about 16 to 18 steps, so 80 leave time for its petals to finish as well.
        for (int step = 0; step < 80; ++step) growStep(*flower);
        EXPECT_EQ(flower->petalRowCount(), c.rows) << "rain level " << c.rainLevel;
        EXPECT_EQ(rowsOf(*flower), c.rows);
        EXPECT_EQ(flower->numPetals(), 5 * c.rows);
        // Each row stops at its limit (or a step above it) and every petal has uncurled.
        for (int i = 0; i < flower->numPetals(); ++i) {
            const Petal* petal = flower->petalAt(i);
            // The limit falls by row: 0.5 for the first, 0.4 for the second and 0.3 for the third.
            // A scale left a hair below its limit by rounding takes one more step of 0.05, hence
            // the upper bound.
            const double limit = 0.6 - std::stoi(petal->name()) / 10.0;
            EXPECT_GE(petal->petal3D()->scaleX(), limit - 1e-9);
            EXPECT_LE(petal->petal3D()->scaleX(), limit + 0.05 + 1e-9);
            EXPECT_LE(petal->petal3D()->bend(), 1e-9);
            // Uncurling may overshoot in the same way: a bend just above 0 takes one more step and
            // ends near -0.02, but must not go on from there.
            EXPECT_GT(petal->petal3D()->bend(), -0.03);
        }
        flower->disposeTextures();
    }
}

TEST_F(FlowerTest, ARowGrowsAStepAtATimeAndTheNextOpensOnlyWhenItIsFull) {
    auto flower = platform::make<Flower>(makeFlowerVO(1, 3));
    // 0.1 -> 0.5 at 0.05 a step takes 8 steps (9 when rounding leaves it a hair short).
    int steps = 0;
    // The step limit only keeps the loop from running for ever if no second row opens.
    while (flower->petalRowCount() == 1 && steps < 20) {
        growStep(*flower);
        ++steps;
        if (flower->petalRowCount() == 1) {
            EXPECT_NEAR(flower->petalAt(0)->petal3D()->scaleX(), 0.1 + 0.05 * steps, 1e-9);
        }
    }
    // The eighth step brings the scale to 0.5, and the ninth finds the row full and opens the
    // next. When rounding leaves the eighth a hair short, both happen one step later.
    EXPECT_GE(steps, 9);
    EXPECT_LE(steps, 10);
    EXPECT_GE(flower->petalAt(0)->petal3D()->scaleX(), 0.5 - 1e-9);
    EXPECT_EQ(flower->petalRowCount(), 2);  // one row per step at most
    EXPECT_EQ(flower->numPetals(), 10);
    // The first row goes on uncurling in every step, including the one that opens the new row:
    // after 9 steps its bend is 1 - 0.18 = 0.82.
    EXPECT_NEAR(flower->petalAt(0)->petal3D()->bend(), 1 - steps * 0.02, 1e-9);
    // The new row starts in the start pose; it was not visited by the step that made it.
    EXPECT_EQ(flower->petalAt(9)->petal3D()->bend(), 1);
    EXPECT_DOUBLE_EQ(flower->petalAt(9)->petal3D()->scaleX(), 0.1);
    flower->disposeTextures();
}

// A step takes the petal's present scale as its start. If the previous tween is still running,
// that scale is too small, so closely spaced steps gain less than 0.05 each and more of them are
// needed.
TEST_F(FlowerTest, StepsCloserThanTheTweenTimeStartFromTheMidTweenScale) {
    auto stepsToFill = [](double wait) {
        auto flower = platform::make<Flower>(makeFlowerVO(1, 1));
        int steps = 0;
        // The small tolerance accepts a scale that rounding left just under 0.5. Rain level 1
        // keeps the flower to one row, so petal 0 stands for the whole flower.
        while (flower->petalAt(0)->petal3D()->scaleX() < 0.5 - 1e-9 && steps < 100) {
            growStep(*flower, 0.1, 0.25, wait);
            ++steps;
        }
        flower->disposeTextures();
        return steps;
    };
    const int apart = stepsToFill(0.3);
    const int close = stepsToFill(0.05);
    // One fewer than in the row test above, because this loop stops when the scale is reached and
    // does not count the further step that opens a row.
    EXPECT_GE(apart, 8);
    EXPECT_LE(apart, 9);
    EXPECT_GT(close, apart);
}

TEST_F(FlowerTest, FinalWidthMeasuresTheFinalPoseAndLeavesTheStartPose) {
    auto flower = platform::make<Flower>(makeFlowerVO(2, 3));
    // Twenty steps are enough for the third row to open, and the check after them makes sure of
    // it, so the widths below cover a flower with every row present.
    for (int step = 0; step < 20; ++step) growStep(*flower);
    ASSERT_EQ(flower->petalRowCount(), 3);

    // Both reference widths are measured first, one in the final pose and one in the start pose.
    // finalWidth is then called from a pose that matches neither, so it can't pass by returning
    // the width it finds.
    flower->showFinal();
    const double shownFinal = flower->width();
    flower->revert();
    const double start = flower->width();

    growStep(*flower);  // a pose of its own, neither start nor final
    const double w = flower->finalWidth();
    EXPECT_NEAR(w, shownFinal, 1e-6);
    EXPECT_GT(w, start * 2);
    // finalWidth does not put back the pose it was called in. It leaves the flower in the start
    // pose, so a caller that still needs the grown pose has to restore it.
    EXPECT_NEAR(flower->width(), start, 1e-6);
    for (int i = 0; i < flower->numPetals(); ++i) {
        EXPECT_EQ(flower->petalAt(i)->petal3D()->bend(), 1);
        EXPECT_DOUBLE_EQ(flower->petalAt(i)->petal3D()->scaleX(), 0.1);
    }
    // No tween started before the pose change may move it afterwards.
    platform::Juggler::main().advanceTime(1);
    EXPECT_EQ(flower->petalAt(0)->petal3D()->bend(), 1);
    flower->disposeTextures();
}

TEST_F(FlowerTest, ReplayRegrowsTheFlowerOneStepPerFrame) {
    platform::Stage stage(512, 384);
    auto flower = platform::make<Flower>(makeFlowerVO(1, 2));
    stage.addChild(flower);
    flower->replay();
    flower->replay();  // a second call adds no second handler
    // One frame advances the stage before the juggler. Both are needed, since replay works from
    // frames while the tweens it starts run in the juggler.
    auto frame = [&] {
        stage.advanceTime(1.0 / 30);
        platform::Juggler::main().advanceTime(1.0 / 30);
    };
    for (int i = 0; i < 3; ++i) frame();  // 0.1 s: not yet above the wait
    EXPECT_EQ(flower->petalAt(0)->petal3D()->bend(), 1);
    frame();
    // The fourth frame is the first beyond 0.1 s and makes one step, from 1 to 0.98. A second
    // handler from the repeated replay call would have made it 0.96.
    EXPECT_NEAR(flower->petalAt(0)->petal3D()->bend(), 0.98, 1e-9);
    // With one step per frame this gives over 70 steps. The second row opens after about 10 and
    // needs some 50 more to uncurl.
    for (int i = 0; i < 70; ++i) frame();
    EXPECT_EQ(flower->petalRowCount(), 2);
    for (int i = 0; i < flower->numPetals(); ++i) EXPECT_LE(flower->petalAt(i)->petal3D()->bend(), 1e-9);

    // After release the handler is gone: frames change nothing and touch nothing freed.
    flower->disposeTextures();
    const int petals = flower->numPetals();
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(flower->numPetals(), petals);
    stage.removeChild(flower.get());
}

TEST_F(FlowerTest, TheStoredBenchmarkChoosesTheStripCount) {
    const struct {
        // The values sit on both sides of the limit: 999 still gives 3 strips and 1000 gives 6.
        // The count is chosen when the petal is built, so the benchmark is stored first.
        int benchmark;
        std::size_t strips;
    } cases[] = {{0, 3}, {999, 3}, {1000, 6}, {4000, 6}};
    for (const auto& c : cases) {
        DatabaseManager().updateBenchmark(c.benchmark);
        Petal petal(makeFlowerVO(1, 1));
        EXPECT_EQ(petal.petal3D()->strips().size(), c.strips) << "benchmark " << c.benchmark;
        petal.disposeTextures();
    }
}

TEST_F(FlowerTest, TheSeedLevelDecidesThePetalsLayers) {
    using platform::VectorBitmap;
    using platform::VectorBlend;
    using platform::VectorShape;
    // The layers are walked from bottom to top, with next at the first one not yet checked: the
    // outline, the noise from level 3, the gradient from level 2, and the white outlines from
    // level 4. Level 3 therefore has exactly 3 layers, and level 5 has 7 or 8.
    for (int level = 1; level <= 5; ++level) {
        auto picture = Petal::drawPicture(*makeFlowerVO(level, 1));
        const auto& layers = picture->children();
        ASSERT_FALSE(layers.empty());
        EXPECT_TRUE(std::dynamic_pointer_cast<VectorShape>(layers[0])) << level;  // the outline
        std::size_t next = 1;
        if (level >= 3) {
            auto noise = std::dynamic_pointer_cast<VectorBitmap>(layers.at(next++));
            ASSERT_TRUE(noise) << level;
            // The noise raster is opaque, so without a mask it would cover its whole rectangle and
            // not just the petal.
            EXPECT_TRUE(noise->mask);
            EXPECT_EQ(noise->filters.size(), 2u);
            EXPECT_FALSE(noise->raster()->transparent());
        }
        if (level >= 2) {
            ASSERT_GT(layers.size(), next) << level;
            EXPECT_EQ(layers[next++]->blendMode, VectorBlend::HardLight) << level;  // the gradient
        }
        // What is left after the known layers. The checks above guarantee that next is not beyond
        // the size, so this unsigned difference can't wrap round.
        const std::size_t whiteOutlines = layers.size() - next;
        if (level >= 4) {
            EXPECT_TRUE(whiteOutlines == 4 || whiteOutlines == 5) << whiteOutlines;
            for (; next < layers.size(); ++next) EXPECT_EQ(layers[next]->blendMode, VectorBlend::Add);
        } else {
            EXPECT_EQ(whiteOutlines, 0u) << level;
        }
    }
}

// The strips hold the whole petal: nothing of its outline is cut off at the
// edges of the raster they are cut from, whatever the polygon's sides, size and
// turn (several put whole sides on the picture's top and left edges), so no side
// is drawn at half its weight.
TEST_F(FlowerTest, APetalsStripsHoldItsWholeOutline) {
    const struct {
        int sides, width, height;
        double rotation, thickness;
    } shapes[] = {
        {3, 24, 59, 0.603, 1.45}, {3, 30, 60, 0.7, 1.5}, {3, 58, 78, 2.0, 2.0}, {3, 90, 90, 4.0, 1.9},
        {3, 13, 68, 5.5, 1.1},    {4, 40, 40, 0.0, 1.5}, {5, 50, 70, 1.1, 1.2},
    };
    // Adds up every fourth byte from index 3, the alpha channel. The total measures how much was
    // drawn, wherever it lies, so pixels spread over several strips can be compared with one whole
    // picture.
    const auto alphaSum = [](const std::vector<std::uint8_t>& rgba) {
        long sum = 0;
        for (std::size_t i = 3; i < rgba.size(); i += 4) sum += rgba[i];
        return sum;
    };
    for (const auto& shape : shapes) {
        // Level 1 is the bare outline, and level 4 adds the noise, the gradient and the white
        // outlines.
        for (int seedLevel : {1, 4}) {
            for (unsigned strips : {3u, 6u}) {
                SCOPED_TRACE(std::to_string(shape.sides) + " sides " + std::to_string(shape.width) + "x" +
                             std::to_string(shape.height) + " turned " + std::to_string(shape.rotation) +
                             ", seed level " + std::to_string(seedLevel) + ", " + std::to_string(strips) +
                             " strips");
                FlowerVOPtr vo = testsupport::FlowerRecord()
                                     .levels(seedLevel, 0, 1, 0)
                                     .petalSize(shape.width, shape.height)
                                     .petal([&](PetalVO& p) {
                                         p.polyNumSides = shape.sides;
                                         p.polyRotationRadians = shape.rotation;
                                         p.lineThickness = shape.thickness;
                                     });
                auto picture = Petal::drawPicture(*vo);
                Strip3dBend bend(*picture, strips, 1, 0);
                long inStrips = 0;
                for (const auto& strip : bend.strips()) {
                    auto* holder = dynamic_cast<platform::Sprite*>(strip->getChildAt(0));
                    // The pixels sit two levels down: the strip holds a sprite, and that sprite
                    // holds the image. An empty buffer would add nothing and look like a cut
                    // petal, so it is ruled out first.
                    const auto& pixels =
                        dynamic_cast<platform::Image*>(holder->getChildAt(0))->texture()->pixels();
                    ASSERT_FALSE(pixels.empty()) << "the strip's picture is still on the CPU";
                    inStrips += alphaSum(pixels);
                }
                // The same picture drawn with room all round.
                constexpr int kRoom = 8;
                auto framed = std::make_shared<platform::VectorContainer>();
                framed->addChild(picture);
                // The picture may be moved only now, after the strips were cut from it at its own
                // place. The shift of 8 brings into view whatever reaches past its top and left
                // edges. Both sums use this same picture, so its random details are equal on both
                // sides.
                picture->x = picture->y = kRoom;
                // high is the height of one strip, so the full height is that times the number of
                // strips. The room is added twice, once for each side.
                const auto whole = platform::rasterize(*framed, static_cast<int>(bend.wide()) + 2 * kRoom,
                                                       static_cast<int>(bend.high() * strips) + 2 * kRoom);
                // Half a percent may be missing through rounding at the edges; a side drawn at
                // half weight would cost more.
                EXPECT_GE(inStrips, alphaSum(whole->toRgba()) * 995 / 1000);
                bend.disposeTextures();
            }
        }
    }
}

TEST_F(FlowerTest, DisposeTexturesReleasesReceptacleAndEveryStrip) {
    auto flower = platform::make<Flower>(makeFlowerVO(3, 2));
    for (int step = 0; step < 10; ++step) growStep(*flower);
    ASSERT_EQ(flower->petalRowCount(), 2);
    const int before = platform::Texture::liveCount();
    // Holding the textures here lets their state be asked after the release. They are cleared
    // again before the live count is read.
    std::vector<platform::TexturePtr> strips;
    for (int i = 0; i < flower->numPetals(); ++i)
        for (const auto& strip : flower->petalAt(i)->petal3D()->strips()) {
            auto* holder = dynamic_cast<platform::Sprite*>(strip->getChildAt(0));
            strips.push_back(dynamic_cast<platform::Image*>(holder->getChildAt(0))->texture());
        }
    // Two rows of 5 petals with 6 strips each make 60 textures, and the live count must fall by at
    // least that many.
    EXPECT_EQ(strips.size(), 10u * 6u);
    auto receptacle = flower->receptacle();
    flower->disposeTextures();
    for (const auto& t : strips) EXPECT_TRUE(t->isDisposed());
    EXPECT_TRUE(receptacle->isDisposed());
    EXPECT_EQ(receptacle->parent(), nullptr);
    strips.clear();
    EXPECT_LE(platform::Texture::liveCount(), before - 60);
}

TEST_F(FlowerTest, AFinalFlowerLooksLikeAFlower) {
    // Drawn offscreen and written to test-output/flower.png.
    ASSERT_NE(gltest::context(), nullptr);
    constexpr int kSize = 200;
    auto flower = platform::make<Flower>(makeFlowerVO(5, 3, 6));
    for (int step = 0; step < 80; ++step) growStep(*flower);
    flower->showFinal();
    // Scales the flower to 192 of the 200 pixels, a margin of 4 on each side, and the matrix puts
    // its origin at the middle of the picture.
    const double scale = (kSize - 8) / flower->width();
    const platform::Matrix place{scale, 0, 0, scale, kSize / 2.0, kSize / 2.0};
    const auto pixels = testsupport::snapshot(*flower, {kSize, kSize}, "flower.png", &place);
    auto at = [&](int x, int y) { return pixels.at(x, y); };
    // The centre shows the receptacle's colour, the corners stay empty, and petals fill much between.
    const auto centre = at(kSize / 2, kSize / 2);
    EXPECT_GT(centre.r + centre.g, 60) << centre;
    EXPECT_TRUE(gltest::near(at(0, 0), {0, 0, 0, 255}, 8));
    int lit = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const auto p = at(x, y);
            if (p.r + p.g + p.b > 60) ++lit;
        }
    // At least a fifth of the picture, more than 8000 of its 40000 pixels, must be clearly
    // brighter than the black ground. An empty or badly shrunken flower would fail here even if
    // its centre were right.
    EXPECT_GT(lit, kSize * kSize / 5);
    flower->disposeTextures();
}

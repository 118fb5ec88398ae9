#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "framework/ui/StarBar.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/display/Stage.h"
#include "platform/support/GLTestSupport.h"

namespace {

using gltest::Rgba;

const Rgba kBase{0x20, 0x20, 0x20, 255};
const Rgba kFill{0xF0, 0xE0, 0x10, 255};

// Scheduler frames of at most 1/60 s.
void run(double seconds) {
    const int frames = std::max(1, static_cast<int>(std::ceil(seconds * 60 - 1e-9)));
    for (int i = 0; i < frames; ++i) platform::Juggler::main().advanceTime(seconds / frames);
}

class StarBarTest : public gltest::PainterFixture {
protected:
    // Three stars of the given size and padding 4, as the results screen uses them.
    static std::shared_ptr<StarBar> bar(int starWidth, int starHeight = 16) {
        return platform::make<StarBar>(3, 4, gltest::solidTexture(starWidth, starHeight, kBase),
                                       gltest::solidTexture(starWidth, starHeight, kFill));
    }
};

TEST_F(StarBarTest, BuildsTwoRowsOfStarsWithTheFillRowClippedToTwoPaddings) {
    auto starBar = bar(48, 46);
    ASSERT_EQ(starBar->numChildren(), 2);
    EXPECT_EQ(starBar->getChildAt(0), starBar->baseRow().get());
    EXPECT_EQ(starBar->getChildAt(1), starBar->fillRow().get());  // the fill lies on top
    for (const auto& row : {starBar->baseRow(), starBar->fillRow()}) {
        ASSERT_EQ(row->numChildren(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(row->getChildAt(i)->x(), i * 52);
            EXPECT_EQ(row->getChildAt(i)->y(), 0);
        }
    }
    // W = 3 x 48 + 2 x 4 = 152: the clip spans -148 .. 8 over the row's height.
    const auto& clip = starBar->fillRow()->clipRect();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->x, -148);
    EXPECT_EQ(clip->y, 0);
    EXPECT_EQ(clip->width, 156);
    EXPECT_EQ(clip->height, 46);
    EXPECT_EQ(starBar->fillEdge(), 8);
    EXPECT_EQ(starBar->width(), 152);
}

TEST_F(StarBarTest, TheFillEndsOnItsShareOfTheStarsPlusThePaddingsPassed) {
    const double w = 48;
    const struct {
        double percent, edge;
    } cases[] = {
        {50, 1.5 * w + 4},   // the middle of the second star
        {16, 0.48 * w},      // inside the first star, no padding passed
        {83, 2.49 * w + 8},  // past two stars and their paddings
        {100, 3 * w + 12},   // past the last star's right edge
        {1, 0.03 * w},
    };
    for (const auto& c : cases) {
        auto starBar = bar(48, 46);
        starBar->showResults(c.percent);
        run(StarBar::FILL_TIME + 0.02);
        // The target is truncated to whole points.
        EXPECT_NEAR(starBar->fillEdge(), c.edge, 1) << c.percent;
        EXPECT_FALSE(platform::TweenKit::isTweening(starBar->fillRow()));
    }
}

TEST_F(StarBarTest, TheFillSlidesOverOneAndAHalfSecondsEasingOut) {
    auto starBar = bar(48, 46);
    starBar->showResults(100);
    const double start = 8, end = 3 * 48 + 12;
    run(0.75);
    // Quadratic ease-out: three quarters of the way at half the time.
    EXPECT_NEAR(starBar->fillEdge(), start + 0.75 * (end - start), 1);
    run(0.74);
    EXPECT_TRUE(platform::TweenKit::isTweening(starBar->fillRow()));
    run(0.02);
    EXPECT_NEAR(starBar->fillEdge(), end, 1);
}

TEST_F(StarBarTest, OnScreenOnlyTheClippedShareOfTheFillShows) {
    platform::Stage stage(gltest::kSize, gltest::kSize, gltest::kBackground);
    auto starBar = bar(16);  // 3 x 16 + 2 x 4 = 56 points
    starBar->setPosition(4, 20);
    stage.addChild(starBar);

    // Before the fill starts: the first 8 points of the first star.
    render(stage);
    EXPECT_TRUE(gltest::near(gltest::pixel(4 + 7, 28), kFill));
    EXPECT_TRUE(gltest::near(gltest::pixel(4 + 9, 28), kBase));

    // Half of three stars: the first star whole, the second to its middle (28).
    starBar->showResults(50);
    run(StarBar::FILL_TIME + 0.02);
    render(stage);
    EXPECT_TRUE(gltest::near(gltest::pixel(4 + 15, 28), kFill));
    EXPECT_TRUE(gltest::near(gltest::pixel(4 + 27, 28), kFill));
    EXPECT_TRUE(gltest::near(gltest::pixel(4 + 29, 28), kBase));
    EXPECT_TRUE(gltest::near(gltest::pixel(4 + 45, 28), kBase));
    // The paddings between stars stay empty in both rows.
    EXPECT_TRUE(gltest::near(gltest::pixel(4 + 18, 28), gltest::kBackgroundPixel));
    stage.removeChildren(0, -1, true);
}

TEST_F(StarBarTest, WithoutTexturesItDrawsDiscsAndReleasesOnlyThoseWhenDisposed) {
    platform::Stage stage(gltest::kSize, gltest::kSize, gltest::kBackground);
    auto plain = platform::make<StarBar>();
    EXPECT_EQ(plain->numStars(), 3);
    EXPECT_EQ(plain->padding(), 5);
    // Discs of radius 20: three of them and two paddings of 5.
    EXPECT_NEAR(plain->baseRow()->getChildAt(0)->width(), 40, 0.5);
    EXPECT_NEAR(plain->width(), 130, 1);
    stage.addChild(plain);
    render(stage);
    EXPECT_TRUE(gltest::near(gltest::pixel(5, 20), {0xFF, 0xFF, 0x33, 255}, 3));  // inside the 10-point fill
    EXPECT_TRUE(gltest::near(gltest::pixel(20, 20), {0x33, 0x33, 0x33, 255}, 3));
    EXPECT_TRUE(gltest::near(gltest::pixel(1, 1), gltest::kBackgroundPixel));  // outside the disc

    auto base = plain->baseStarTexture();
    auto fill = plain->fillStarTexture();
    plain->dispose();
    plain->dispose();
    EXPECT_TRUE(base->isDisposed());
    EXPECT_TRUE(fill->isDisposed());

    // Textures of the caller's belong to the caller.
    auto given = bar(16);
    auto givenBase = given->baseStarTexture();
    given->dispose();
    EXPECT_FALSE(givenBase->isDisposed());
    stage.removeChildren(0, -1, true);
}

}  // namespace

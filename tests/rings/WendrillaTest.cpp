/*
 * Checks the layout and colours of a set of fourteen concentric rings, the circles that one ring
 * is drawn with, and the ripple that a timer or a key sends through them. The shared fixture swaps
 * two pieces of global state, the environment's stage and the random source, so that stage width
 * and random draws become inputs chosen by the test. The stage and the script must be in place
 * before the object under test is built, since the constructor reads both. The animation tests
 * step time by hand and watch the timer's accumulator and the rings' scales. The last test stands
 * outside the fixture and does its own saving and restoring.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <vector>

#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/Environment.h"
#include "platform/app/Random.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/StrokedCircle.h"
#include "rings/ColoredRing.h"
#include "rings/Wendrilla.h"
#include "rings/WendrillaData.h"
#include "utils/ImageUtils.h"

namespace {

using Scheme = WendrillaColorSchemes::Scheme;

// A stage of a chosen size in the environment and a scripted random source:
// the listed values in turn, then `fill` for ever. Both are put back afterwards.
class RingsFixture : public testing::Test {
protected:
    void SetUp() override {
        // Tests that set no stage or script of their own get this stage and a source that gives
        // 0.5 on each draw.
        useStage(512, 384);
        script({});
    }
    void TearDown() override {
        platform::setRandomSource(nullptr);
        platform::Environment::current() = saved_;
    }
    void useStage(double w, double h) {
        stage_ = platform::make<platform::Stage>(w, h);
        platform::Environment::current().stage = stage_;
    }
    void script(std::vector<double> values, double fill = 0.5) {
        // Each call starts a new queue and a new counter, so `draws_` counts only the draws made
        // since the latest script.
        queue_ = std::make_shared<std::deque<double>>(values.begin(), values.end());
        draws_ = std::make_shared<int>(0);
        // Local copies let the lambda share ownership of the queue and counter instead of
        // capturing the fixture's `this`.
        auto queue = queue_;
        auto draws = draws_;
        platform::setRandomSource([queue, draws, fill] {
            // Counting comes before the empty check, so draws answered with `fill` are counted
            // too.
            ++*draws;
            if (queue->empty()) return fill;
            double v = queue->front();
            queue->pop_front();
            return v;
        });
    }
    static std::vector<double> radii(const WendrillaData& data) {
        std::vector<double> r;
        for (const auto& vo : data.coloredRingsVOs()) r.push_back(vo->radius);
        return r;
    }
    static std::vector<std::uint32_t> colors(const WendrillaData& data) {
        // The values are copied out, so the result stays valid even when `data` is a temporary, as
        // in the scheme test.
        std::vector<std::uint32_t> c;
        for (const auto& vo : data.coloredRingsVOs()) c.push_back(vo->color);
        return c;
    }
    // One frame as the runtime runs it: frame listeners, then the scheduler.
    void frame(double dt) {
        // The order matters: a ripple started by a frame listener is already scheduled when the
        // juggler advances. Tests that call only `stage_->advanceTime` run the timer while leaving
        // the scheduler still.
        stage_->advanceTime(dt);
        platform::Juggler::main().advanceTime(dt);
    }
    void pressKey(int keyCode) {
        platform::KeyboardEvent key(platform::EventType::KEY_DOWN, keyCode, 0);
        stage_->broadcastKeyEvent(key);
    }

    // Initialised when the fixture is constructed, before SetUp installs its stage, so it holds
    // the environment as it was before the test.
    platform::Environment saved_ = platform::Environment::current();
    std::shared_ptr<platform::Stage> stage_;
    std::shared_ptr<std::deque<double>> queue_;
    std::shared_ptr<int> draws_;
};

using WendrillaDataTest = RingsFixture;

TEST_F(WendrillaDataTest, EvenDrawsSpaceTheRingsEvenlyOutToTwoThirdsOfTheStageWidth) {
    // u = 0.5 cancels every variation: the radii are k / 14 of the outermost.
    for (double width : {512.0, 480.0, 1024.0}) {
        useStage(width, 384);
        script({}, 0.5);
        WendrillaData data(false);
        ASSERT_EQ(data.coloredRingsVOs().size(), 14u);
        EXPECT_EQ(data.numCircles(), 14);
        // For a width of 512 this is 341.33, which makes the even step 341.33 / 14 = 24.38.
        const double outer = width / 1.5;
        for (int k = 0; k < 14; ++k)
            EXPECT_NEAR(radii(data)[k], (k + 1) * outer / 14, 1e-9) << width << " " << k;
        EXPECT_DOUBLE_EQ(radii(data).back(), outer);
    }
}

TEST_F(WendrillaDataTest, VariedRadiiStayOrderedPositiveAndWithinTheSpreadOfTheirStep) {
    // The sets cover the lowest draw throughout, the highest throughout, the two extremes in
    // alternation, and a mixed run.
    const std::vector<std::vector<double>> draws = {
        std::vector<double>(14, 0.0),
        std::vector<double>(14, 0.999999),
        {0, 0.999999, 0, 0.999999, 0, 0.999999, 0, 0.999999, 0, 0.999999, 0, 0.999999, 0, 0.999999},
        {0.9, 0.1, 0.3, 0.7, 0.2, 0.8, 0.6, 0.4, 0.05, 0.95, 0.5, 0.35, 0.65, 0.15},
    };
    for (const auto& values : draws) {
        script(values);
        WendrillaData data(false);
        // Fourteen rings have only thirteen gaps between them, yet each ring takes a draw,
        // although the outermost radius does not vary.
        EXPECT_EQ(*draws_, 14) << "one draw per ring, none for the fixed scheme";
        auto r = radii(data);
        EXPECT_DOUBLE_EQ(r.back(), 512 / 1.5);
        // Even the widest allowed gap at i = 1 is 1.325 / 2 = 66.25 % of r[1], so the innermost
        // radius cannot reach zero.
        EXPECT_GT(r.front(), 0);
        // Walking inwards, each gap is its step (what is left over the rings
        // left) varied by at most 32.5 % either way.
        for (int i = 13; i > 0; --i) {
            // At i = 13 the step is 341.33 / 14 = 24.38, so the gap may lie between 16.46 and
            // 32.30. The next step is worked out from the radius actually reached, so one wide gap
            // makes the following steps smaller.
            const double step = r[i] / (i + 1);
            const double gap = r[i] - r[i - 1];
            EXPECT_GE(gap, step * (1 - 0.325) - 1e-9) << i;
            EXPECT_LE(gap, step * (1 + 0.325) + 1e-9) << i;
        }
    }
}

TEST_F(WendrillaDataTest, BandsReachFromTheRingBelowToTheRingAboveAndEveryRingHasTheSameEdges) {
    script({0.1, 0.9, 0.4, 0.6, 0.2, 0.8, 0.3, 0.7, 0.5, 0.05, 0.95, 0.45, 0.55, 0.25});
    WendrillaData data(false);
    const auto& vos = data.coloredRingsVOs();
    auto r = radii(data);
    // The innermost ring has no ring below it and measures from the centre; the outermost has none
    // above it and measures from its own radius.
    EXPECT_DOUBLE_EQ(vos.front()->circleThickness, r[1]);
    EXPECT_DOUBLE_EQ(vos.back()->circleThickness, r[13] - r[12]);
    for (int i = 1; i < 13; ++i) EXPECT_DOUBLE_EQ(vos[i]->circleThickness, r[i + 1] - r[i - 1]) << i;
    // A band is centred on its radius, so half its thickness lies on either side. With even
    // spacing d, neighbouring bands overlap by d, and the outermost pair by d / 2 because the last
    // band is thinner.
    for (int i = 0; i < 13; ++i)
        EXPECT_GT(vos[i]->radius + vos[i]->circleThickness / 2,
                  vos[i + 1]->radius - vos[i + 1]->circleThickness / 2)
            << "bands " << i << " and " << i + 1 << " leave a gap";
    for (const auto& vo : vos) {
        EXPECT_DOUBLE_EQ(vo->lineThickness, 25.0 / 14.0);
        EXPECT_EQ(vo->lineColor, 0xE7E4DFu);
        EXPECT_EQ(vo->colorScheme, data.colorScheme());
    }
}

TEST_F(WendrillaDataTest, TheFirstDrawPicksTheSchemeAndItsColoursRepeatOutwards) {
    // The draws lie at or just past multiples of one sixth: 0.17 * 6 = 1.02 selects the second
    // scheme and 0.67 * 6 = 4.02 the fifth.
    const struct {
        double u;
        const Scheme& scheme;
    } cases[] = {
        {0.0, WendrillaColorSchemes::CIRCUS},
        {0.17, WendrillaColorSchemes::RAINY_DAY},
        {0.34, WendrillaColorSchemes::PALE_FLOWER},
        {0.5, WendrillaColorSchemes::SEVENTIES},
        {0.67, WendrillaColorSchemes::SEPIA_SUMMER},
        {0.999, WendrillaColorSchemes::VINTAGE},
        // A source that strays to 1 keeps to the last scheme.
        {1.0, WendrillaColorSchemes::VINTAGE},
    };
    for (const auto& c : cases) {
        script({c.u});
        WendrillaData data(true);
        // One draw picks the scheme and fourteen more vary the rings; only the first is scripted,
        // the rest come from `fill`.
        EXPECT_EQ(*draws_, 15) << c.u;
        ASSERT_EQ(data.colorScheme(), c.scheme) << c.u;
        auto got = colors(data);
        // The modulo starts a scheme shorter than fourteen colours again from its first colour; a
        // longer one is cut off.
        for (int i = 0; i < 14; ++i) EXPECT_EQ(got[i], c.scheme[i % c.scheme.size()]) << c.u << " ring " << i;
    }

    script({0.0});
    auto circus = colors(WendrillaData(true));
    EXPECT_EQ(circus[13], 0xFFC412u);
    script({0.17});
    auto rainy = colors(WendrillaData(true));
    EXPECT_EQ(rainy, Scheme(WendrillaColorSchemes::RAINY_DAY.begin(),
                            WendrillaColorSchemes::RAINY_DAY.begin() + 14));
}

TEST_F(WendrillaDataTest, WithoutRandomizeTheRingsTakeSepiaSummerTwiceAndLogTheSchemeCount) {
    // Capture has to start before construction, because the constructor writes the log line. The
    // whole captured text is compared, so further output to stderr would fail the test.
    testing::internal::CaptureStderr();
    WendrillaData data(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "_colorSchemes: 6\n");
    Scheme twice = WendrillaColorSchemes::SEPIA_SUMMER;
    // The range comes from the original scheme, not from `twice`, as a vector must not be given
    // its own elements as an insert range. Fourteen rings matching the doubled list means the
    // scheme has seven colours.
    twice.insert(twice.end(), WendrillaColorSchemes::SEPIA_SUMMER.begin(),
                 WendrillaColorSchemes::SEPIA_SUMMER.end());
    EXPECT_EQ(colors(data), twice);
    EXPECT_EQ(colors(data).front(), 0x176A78u);
    EXPECT_EQ(colors(data).back(), 0xE14B78u);
    EXPECT_DOUBLE_EQ(data.circleThicknessVariationMultiplier(), 0.65);
    auto before = radii(data);
    data.setCircleThicknessVariationMultiplier(0);
    EXPECT_EQ(radii(data), before);
}

TEST_F(RingsFixture, AColoredRingIsItsBandWithAnEdgeLineOnEachSide) {
    auto vo = std::make_shared<ColoredRingVO>();
    vo->radius = 100;
    vo->circleThickness = 30;
    vo->color = 0x12BD91;
    vo->lineThickness = 25.0 / 14;
    vo->lineColor = 0xE7E4DF;
    ColoredRing ring(vo);
    ASSERT_EQ(ring.shape()->numChildren(), 3);
    // The cast gives null for a child of another type, which is why all three are asserted before
    // being dereferenced.
    auto circle = [&](int i) { return dynamic_cast<platform::StrokedCircle*>(ring.shape()->getChildAt(i)); };
    ASSERT_TRUE(circle(0) && circle(1) && circle(2));
    EXPECT_DOUBLE_EQ(circle(0)->radius(), 100);
    EXPECT_DOUBLE_EQ(circle(0)->strokeWidth(), 30);
    EXPECT_EQ(circle(0)->color(), 0x12BD91u);
    // The edges sit where the band ends: 100 - 30 / 2 = 85 inside and 100 + 30 / 2 = 115 outside.
    EXPECT_DOUBLE_EQ(circle(1)->radius(), 85);
    EXPECT_DOUBLE_EQ(circle(2)->radius(), 115);
    for (int i : {1, 2}) {
        EXPECT_DOUBLE_EQ(circle(i)->strokeWidth(), 25.0 / 14);
        EXPECT_EQ(circle(i)->color(), 0xE7E4DFu);
    }

    // With no line thickness both edge circles are left out and the band is the only child.
    vo->lineThickness = 0;
    ColoredRing plain(vo);
    EXPECT_EQ(plain.shape()->numChildren(), 1);
}

// Ripple onsets of the innermost ring, as frame numbers, over a run of frames.
class WendrillaTimerTest : public RingsFixture {
protected:
    std::shared_ptr<Wendrilla> addRings() {
        // The rings must be on the stage to hear frames and keys.
        auto rings = platform::make<Wendrilla>(false);
        stage_->addChild(rings);
        return rings;
    }
    // A ring is rippling when a tween of its shape runs or its scale is off 1.
    static bool rippling(const ColoredRing& ring) {
        // The comparison with 1 is exact on purpose: a ring left slightly off its resting scale
        // still counts as rippling.
        return platform::TweenKit::isTweening(ring.shape()) || ring.shape()->scaleX() != 1;
    }
};

TEST_F(WendrillaTimerTest, TheFirstFrameRipplesAndThenEveryFrameThatTakesTheTimePastOnePointFive) {
    // With dt = 0.125, frame 1 takes the initial 1.5 past the limit and resets it to 0. Frames 2
    // to 13 add 12 * 0.125 = 1.5 exactly, and frame 14 goes past it. The steps are binary
    // fractions, so the sums are exact and the boundary is really tested.
    const struct {
        double dt;
        std::vector<int> rippleFrames;  // frames (from 1) whose handler ripples
    } cases[] = {
        // 1.5 exactly does not ripple; the frame past it does and drops its excess.
        {0.125, {1, 14, 27}},
        {0.25, {1, 8, 15}},
        {0.5, {1, 5, 9}},
        // A frame longer than the period ripples on every frame, no catch-up.
        {2.0, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        auto rings = addRings();
        std::vector<int> ripples;
        double lastAccumulator = rings->timeAccumulator();
        EXPECT_DOUBLE_EQ(lastAccumulator, 1.5);
        for (int f = 1; f <= c.rippleFrames.back(); ++f) {
            stage_->advanceTime(c.dt);
            // As dt is positive, the accumulator is zero only in a frame that has just reset it.
            if (rings->timeAccumulator() == 0) ripples.push_back(f);
        }
        EXPECT_EQ(ripples, c.rippleFrames) << c.dt;
        // Without this the old rings would go on hearing the next case's frames, and their tweens,
        // never advanced here, would stay pending.
        rings->removeFromParent(true);
        platform::TweenKit::killAll();
    }
}

TEST_F(WendrillaTimerTest, ARippleRunsOutwardRingByRingAndLeavesEveryRingAtRest) {
    auto rings = addRings();
    const auto& ring = rings->rings();
    const double dt = 0.025;
    frame(dt);  // the first frame's ripple
    std::vector<double> peakTime(14, -1), peak(14, 1), restTime(14, -1);
    // The loop ends before the accumulator can pass 1.5 again, so only the first wave is observed.
    for (int f = 2; f * dt <= 1.45; ++f) {
        frame(dt);
        for (int i = 0; i < 14; ++i) {
            const double s = ring[i]->shape()->scaleX();
            EXPECT_DOUBLE_EQ(s, ring[i]->shape()->scaleY());
            EXPECT_GE(s, 1);
            EXPECT_LE(s, 1.01 + 1e-12);
            // The strict comparison keeps the earliest frame at which the peak was reached.
            if (s > peak[i]) peak[i] = s, peakTime[i] = f * dt;
            // Rest is recorded only after a peak, so a ring still waiting for its turn is not
            // taken for a finished one.
            if (peakTime[i] > 0 && restTime[i] < 0 && !rippling(*ring[i])) restTime[i] = f * dt;
        }
    }
    // Rings up to the ninth have finished within the period; outer ones are still on their way.
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(peak[i], 1.01, 1e-9) << i;
        // Ring i starts at 0.15 * i, peaks 0.15 s later and rests after another 0.15 s. Ring 3
        // starts at 0.45, peaks at 0.60 and rests at 0.75. The tolerance is one and a half frames.
        EXPECT_NEAR(peakTime[i], 0.15 * i + 0.15, dt * 1.5) << i;
        EXPECT_NEAR(restTime[i], 0.15 * i + 0.30, dt * 1.5) << i;
        EXPECT_EQ(ring[i]->shape()->scaleX(), 1.0) << i;
    }
    // Ring 10 would start at 1.50, after the last observed frame at 1.45. Rings 8 and 9 are in
    // mid-ripple then and are left unchecked.
    for (int i = 10; i < 14; ++i) EXPECT_EQ(peakTime[i], -1) << i << " rippled before its delay";
}

TEST_F(WendrillaTimerTest, LeftArrowRipplesAtOnceWithoutMovingTheTimerAndOverlappingRipplesEndAtRest) {
    auto rings = addRings();
    const double dt = 0.125;
    frame(dt);  // timed ripple, accumulator back to 0
    for (int f = 2; f <= 5; ++f) frame(dt);
    const auto& inner = *rings->rings()[0];
    ASSERT_FALSE(rippling(inner)) << "the innermost ring rests well before the next wave";
    // Read before the up-arrow frame, so exactly one `dt` should have been added by the time the
    // left arrow is pressed.
    const double accumulator = rings->timeAccumulator();
    pressKey(38);  // up arrow: nothing
    frame(dt);
    EXPECT_FALSE(rippling(inner));
    pressKey(37);
    EXPECT_EQ(rings->timeAccumulator(), accumulator + dt);
    frame(dt);
    EXPECT_GT(inner.shape()->scaleX(), 1) << "the key ripples at once";

    // The timed ripple still comes on the 14th frame, 1.5 s after the timed one.
    std::vector<int> ripples;
    // Frames 6 and 7 were run above, so the count goes on from 8.
    for (int f = 8; f <= 14; ++f) {
        frame(dt);
        if (rings->timeAccumulator() == 0) ripples.push_back(f);
    }
    EXPECT_EQ(ripples, std::vector<int>{14});

    rings->close();
    // Closing prevents new waves, and these 5 s outlast the one under way: the last ring starts 13
    // * 0.15 = 1.95 s into a wave and rests at 2.25 s.
    for (int f = 0; f < 40; ++f) frame(dt);
    for (const auto& ring : rings->rings()) {
        EXPECT_EQ(ring->shape()->scaleX(), 1.0);
        EXPECT_EQ(ring->shape()->scaleY(), 1.0);
    }
    EXPECT_EQ(platform::TweenKit::numTweens(), 0);
}

TEST_F(WendrillaTimerTest, AKeyWaveThatCatchesUpWithATimedOneStillLeavesEveryRingAtOne) {
    // Pressed 0.125 s behind the timed wave, the key's wave reaches every ring
    // while that ring's first ripple is still under way.
    const double dt = 0.125;
    auto rings = addRings();
    frame(dt);
    pressKey(37);
    bool overtook = false;
    // Together with the first frame this makes twelve, leaving the accumulator at 1.375, so the
    // timed wave and the key's wave are the only ones running.
    for (int f = 0; f < 11; ++f) {
        frame(dt);
        for (const auto& ring : rings->rings()) overtook |= ring->shape()->scaleX() > 1;
    }
    EXPECT_TRUE(overtook);
    rings->close();
    for (int f = 0; f < 40; ++f) frame(dt);
    for (const auto& ring : rings->rings()) EXPECT_EQ(ring->shape()->scaleX(), 1.0);
    EXPECT_EQ(platform::TweenKit::numTweens(), 0);
}

TEST_F(WendrillaTimerTest, CloseStopsTheTimerAndTheKeyAndDisposalEndsRipplesUnderWay) {
    auto rings = addRings();
    frame(0.1);
    EXPECT_GT(platform::TweenKit::numTweens(), 0);
    rings->close();
    // A second close must do no harm.
    rings->close();
    const double accumulator = rings->timeAccumulator();
    // These 3 s would set off further ripples if the timer still ran. Only the stage advances, so
    // the first frame's tweens are still pending when the rings are removed.
    for (int f = 0; f < 30; ++f) stage_->advanceTime(0.1);
    pressKey(37);
    EXPECT_EQ(rings->timeAccumulator(), accumulator);

    // Released mid-ripple: nothing it scheduled survives it.
    rings->removeFromParent(true);
    // Half a second is too short for a 2.25 s wave to run out by itself, so a count of zero shows
    // that disposal removed the tweens.
    for (int f = 0; f < 5; ++f) frame(0.1);
    EXPECT_EQ(platform::TweenKit::numTweens(), 0);
}

TEST_F(WendrillaTimerTest, RingsOffTheStageHearNeitherFramesNorKeys) {
    auto rings = platform::make<Wendrilla>(false);
    stage_->advanceTime(0.1);
    pressKey(37);
    // A single frame heard would have taken the accumulator past 1.5 and reset it to 0.
    EXPECT_EQ(rings->timeAccumulator(), 1.5);
    EXPECT_EQ(platform::TweenKit::numTweens(), 0);
}

TEST(UtilsImageUtilsTest, PaddingIsTakenAsItIsOnAnyStage) {
    // This test does not use the fixture, so it must save the environment here and restore it at
    // the end, or its stage would leak into later tests.
    platform::Environment saved = platform::Environment::current();
    auto stage = platform::make<platform::Stage>(1024, 768);
    platform::Environment::current().stage = stage;
    EXPECT_EQ(utils::ImageUtils::appWidth(), 1024);
    EXPECT_EQ(utils::ImageUtils::centerStageY(), 384);
    auto box = platform::make<platform::Quad>(100, 50);
    // The padding is subtracted in stage units without scaling, which puts the box at x = 914 and
    // y = 708.
    utils::ImageUtils::position(box, utils::ImageUtils::BOTTOM_RIGHT, 10);
    EXPECT_DOUBLE_EQ(box->x(), 1024 - 100 - 10);
    EXPECT_DOUBLE_EQ(box->y(), 768 - 50 - 10);
    platform::Environment::current() = saved;
}

}  // namespace

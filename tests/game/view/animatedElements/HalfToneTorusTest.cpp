/*
 * Drives HalfToneTorus, concentric rings of dots, with simulated frames and scripted random
 * numbers, and checks what its modes do to the rings. Most fixture tests put a torus on the stage,
 * pick a mode, queue the random values the next draws will take and report a frequency value;
 * run() then moves time on, and alpha, scale, rotation and dot colours are read back. The frame
 * scheduler and the tween kit are shared state, so their object counts show what a torus leaves
 * running. Script values must be queued in the order the torus draws them, since one extra or
 * missing draw shifts those that follow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numbers>

#include "game/view/animatedElements/HalfToneTorus.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/Environment.h"
#include "platform/app/Random.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/support/GLTestSupport.h"
#include "platform/textures/Texture.h"
#include "support/Snapshot.h"

using platform::Juggler;
using platform::TweenKit;

namespace {

constexpr double PI = std::numbers::pi;

// Opens up the rings, the dot pictures and the colour timer.
class TestTorus : public HalfToneTorus {
public:
    using HalfToneTorus::HalfToneTorus;
    platform::Sprite& ring(int i) const { return *_rings.at(i); }
    platform::Sprite& container() const { return *_ringContainer; }
    // The picture inside the holder, which carries the dot's colour and alpha. The holder returned
    // by dotHolder() carries its place, rotation and squash, so the two are not interchangeable in
    // a test.
    platform::Image& dot(int ringIndex, int k) const { return *dotPicture(ringIndex, k); }
    platform::DisplayObject& dotHolder(int ringIndex, int k) const {
        return *_rings.at(ringIndex)->getChildAt(k);
    }
    std::uint32_t randomColor() const { return _randomColor; }
    std::size_t queuedTextures() const { return _textureDisposalQueue.size(); }
    // An empty queue also gives true. Tests that rely on this check first that the queue is
    // filled, or that the same call gives false before disposal.
    bool texturesReleased() const {
        for (const auto& t : _textureDisposalQueue) {
            if (!t->isDisposed()) return false;
        }
        return true;
    }
};

// The runtime's random numbers come from a script (0.5 once it runs out), the
// scheduler and the tween kit start and end empty.
class HalfToneTorusTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedFactor_ = platform::Environment::current().contentScaleFactor;
        platform::Environment::current().contentScaleFactor = 1;
        // The lambda captures the fixture itself, so TearDown() has to take it out again; a source
        // left installed would read script_ after the fixture is gone.
        platform::setRandomSource([this] {
            if (script_.empty()) return 0.5;
            double u = script_.front();
            script_.pop_front();
            return u;
        });
        stage_ = platform::make<platform::Stage>(512, 384);
    }
    void TearDown() override {
        platform::setRandomSource({});
        platform::Environment::current().contentScaleFactor = savedFactor_;
    }

    // Puts the torus on the stage so that the stage's frame event, on which the colour timer runs,
    // reaches it. The stage then shares ownership, so letting go of the returned pointer alone
    // does not destroy the torus.
    std::shared_ptr<TestTorus> onStage(std::shared_ptr<TestTorus> torus) {
        stage_->addChild(torus);
        return torus;
    }
    // The game's eleven rings of sixty dots (rendering ratio 2).
    std::shared_ptr<TestTorus> elevenRings(int dots = 60) {
        // In order: radius of the innermost ring, rings, dots per ring, largest and smallest dot
        // radius, dot colour, gap between rings. Ring i therefore lies at 100 + 16 i.
        return onStage(platform::make<TestTorus>(100, 11, dots, 7, 2, 0xFFFFFF, 16));
    }
    std::shared_ptr<TestTorus> fiveRings(int dots = 24) {
        return onStage(platform::make<TestTorus>(100, 5, dots, 17.5, 5, 0xFFFFFF, 40));
    }
    // Frames as the runtime runs them: the stage's frame event, then the scheduler.
    void run(double seconds, double dt = 0.05) {
        // Starting half a step in makes the frame count immune to rounding in the running sum:
        // run(0.2) visits 0.025, 0.075, 0.125 and 0.175, which is four frames. Durations that are
        // no multiple of dt are rounded to whole frames, so run(0.52) plays ten frames, or 0.5 s.
        for (double t = dt / 2; t < seconds; t += dt) {
            stage_->advanceTime(dt);
            Juggler::main().advanceTime(dt);
        }
    }
    // Appends rather than replaces, so values left over from an earlier script are drawn before
    // the new ones.
    void script(std::initializer_list<double> values) { script_.insert(script_.end(), values); }

    std::deque<double> script_;
    std::shared_ptr<platform::Stage> stage_;
    double savedFactor_ = 1;
};

// Picks one 8-bit channel: shift 16 is red, 8 green, 0 blue. channel(0x3FFFFF, 16) gives 0x3F.
std::uint32_t channel(std::uint32_t color, int shift) {
    return (color >> shift) & 0xFF;
}

}  // namespace

TEST(HalfToneTorusSizes, DotRadiiRiseToTheMiddleRingAndFallAgain) {
    struct Case {
        int rings;
        double max, min;
        std::vector<double> radii;
    };
    // Between the ends the radii are evenly spaced. Five rings from 5 to 17.5 take two steps up,
    // so each step is 12.5 / 2 = 6.25 and ring 1 gets 11.25. No rings give an empty list.
    const Case cases[] = {
        {11, 7, 2, {2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2}},
        {5, 17.5, 5, {5, 11.25, 17.5, 11.25, 5}},
        // Even counts peak on the outer middle ring and stop one step short of min.
        {6, 14, 4, {4, 4 + 10.0 / 3, 4 + 20.0 / 3, 14, 4 + 20.0 / 3, 4 + 10.0 / 3}},
        // Radii under 1 are rounded up, the running value included.
        {3, 3, 0.5, {1, 3, 1}},
        // One ring has no half to rise over: it keeps the smallest radius rather than dividing by zero.
        {1, 7, 2, {2}},
        {0, 7, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rings);
        auto radii = HalfToneTorus::dotRadii(c.rings, c.max, c.min);
        ASSERT_EQ(radii.size(), c.radii.size());
        for (std::size_t i = 0; i < radii.size(); ++i) EXPECT_NEAR(radii[i], c.radii[i], 1e-9) << i;
    }
}

TEST_F(HalfToneTorusTest, TheBenchmarkSizesTheTorus) {
    struct Case {
        int benchmark;
        double ratio;
        int rings, dots;
        double maxRadius, minRadius, gap;
    };
    // The ratios fit 1500 / benchmark held between 2 and 5: 600 gives 2.5, 3000 would give 0.5 and
    // is raised to 2, 100 would give 15 and is cut to 5. Zero and negative benchmarks also end at
    // 5. The other sizes follow the ratio: 120 / ratio dots, radii of 3.5 and 1 times the ratio,
    // and a gap of 8 times the ratio, so a slower device gets fewer but larger dots.
    const Case cases[] = {
        {3000, 2, 11, 60, 7, 2, 16},  {750, 2, 11, 60, 7, 2, 16}, {600, 2.5, 9, 48, 8.75, 2.5, 20},
        {500, 3, 7, 40, 10.5, 3, 24}, {375, 4, 6, 30, 14, 4, 32}, {300, 5, 5, 24, 17.5, 5, 40},
        {100, 5, 5, 24, 17.5, 5, 40}, {0, 5, 5, 24, 17.5, 5, 40}, {-40, 5, 5, 24, 17.5, 5, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.benchmark);
        const double r = HalfToneTorus::renderingRatio(c.benchmark);
        EXPECT_DOUBLE_EQ(r, c.ratio);
        auto torus = HalfToneTorus::createForRatio(172, r);
        // The container of the rings has to stay the first child of the torus, and the rings have
        // to stay in order from the inside out, because this test reaches them by index without
        // the accessors of TestTorus.
        auto* rings = dynamic_cast<platform::DisplayObjectContainer*>(torus->getChildAt(0));
        ASSERT_NE(rings, nullptr);
        ASSERT_EQ(rings->numChildren(), c.rings);
        for (int i = 0; i < c.rings; ++i) {
            auto* ring = dynamic_cast<platform::DisplayObjectContainer*>(rings->getChildAt(i));
            ASSERT_EQ(ring->numChildren(), c.dots);
            // Dot 0 lies on the right of the centre at the ring's radius.
            EXPECT_NEAR(ring->getChildAt(0)->x(), 172 + c.gap * i, 1e-9);
        }
        auto* innermost = dynamic_cast<platform::DisplayObjectContainer*>(rings->getChildAt(0));
        // Index rings / 2 is the widest ring for odd and even counts alike: 5 of 11, and 3 of 6.
        auto* middle = dynamic_cast<platform::DisplayObjectContainer*>(rings->getChildAt(c.rings / 2));
        // Whole pixels at factor 1: the dot textures are 2 x radius wide, rounded up.
        EXPECT_NEAR(innermost->getChildAt(0)->width(), 2 * c.minRadius, 1.0);
        EXPECT_NEAR(middle->getChildAt(0)->width(), 2 * c.maxRadius, 1.0);
        torus->dispose();
    }
}

TEST_F(HalfToneTorusTest, RingsAreFlattenedUntouchableCirclesOfDotsSquashedAcrossTheRing) {
    auto torus = fiveRings(8);
    EXPECT_FALSE(torus->container().touchable());
    EXPECT_EQ(torus->mode(), 1);
    // One texture per ring.
    EXPECT_EQ(torus->queuedTextures(), 5u);
    // The squash is the dot radius over the largest radius, times 1.9, capped at 1. The outer
    // rings get 5 / 17.5 x 1.9 = 0.54; rings 1 and 3 would get 11.25 / 17.5 x 1.9 = 1.22 and stay
    // round.
    const double squash[] = {5 / 17.5 * 1.9, 1, 1, 1, 5 / 17.5 * 1.9};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(torus->ring(i).isFlattened());
        const double radius = 100 + 40 * i;
        for (int k = 0; k < 8; ++k) {
            const auto& dot = torus->dotHolder(i, k);
            const double angle = 2 * PI * k / 8;
            EXPECT_NEAR(dot.x(), radius * std::cos(angle), 1e-9);
            EXPECT_NEAR(dot.y(), radius * std::sin(angle), 1e-9);
            // Sine and cosine are compared instead of the angle itself, so a rotation stored as
            // -45 degrees still matches an expected 315.
            EXPECT_NEAR(std::cos(dot.rotation()), std::cos(angle), 1e-9);
            EXPECT_NEAR(std::sin(dot.rotation()), std::sin(angle), 1e-9);
            EXPECT_NEAR(dot.scaleY(), squash[i], 1e-9);
            EXPECT_DOUBLE_EQ(dot.scaleX(), 1);
        }
    }
    EXPECT_FALSE(torus->texturesReleased());
    torus->dispose();
    EXPECT_TRUE(torus->texturesReleased());
}

TEST_F(HalfToneTorusTest, TheRandomColourIsRedrawnOnceMoreThanThreeSecondsHavePassed) {
    auto torus = elevenRings(4);
    script({0.25, 0.75});
    // Steps of 0.5 add up exactly in binary, so the timer really holds 3.0 here and the strict
    // comparison is what gets tested. With 0.05 steps, rounding could tip it either way.
    run(3.0, 0.5);
    EXPECT_EQ(torus->randomColor(), 0x000000u) << "exactly 3 s is not yet more than 3 s";
    run(0.5, 0.5);
    // The redraw comes at 3.5 s and drops the extra half second. Were that remainder carried over,
    // the next redraw would come at 6.5 s and the check after the following 3 s would fail.
    EXPECT_EQ(torus->randomColor(), static_cast<std::uint32_t>(0xFFFFFF * 0.25));
    // The sum starts again from 0.
    run(3.0, 0.5);
    EXPECT_EQ(torus->randomColor(), static_cast<std::uint32_t>(0xFFFFFF * 0.25));
    run(0.5, 0.5);
    EXPECT_EQ(torus->randomColor(), static_cast<std::uint32_t>(0xFFFFFF * 0.75));
}

TEST_F(HalfToneTorusTest, AColourSplashBlendsOneInnerRingTowardTheRandomColour) {
    struct Case {
        const char* name;
        double value;
        bool afterFirstPeriod;  // the random colour has been redrawn to 0x3FFFFF
        double r, g, b;
    };
    // The drawn 0.25 makes the random colour int(0xFFFFFF x 0.25) = 0x3FFFFF, so from white just
    // the red channel moves. At v = 0.3 red becomes 255 - 0.3 x 192 = 197.4. Before the first
    // redraw the target is black, and all three channels fall to about 0.7 x 255 = 178.
    const Case cases[] = {
        {"v of 1 or more lands on the colour", 1.7, true, 0x3F, 0xFF, 0xFF},
        {"v of 1", 1, true, 0x3F, 0xFF, 0xFF},
        {"v of 0.3 goes 30% of the way", 0.3, true, 255 - 0.3 * (255 - 0x3F), 0xFF, 0xFF},
        {"the first 3 s blend toward black", 0.3, false, 178, 178, 178},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto torus = elevenRings(12);
        torus->setMode(3);
        if (c.afterFirstPeriod) {
            script({0.25});
            run(3.5, 0.5);
        }
        // The last ring of the inner three fifths (0 to 5) is picked.
        script({0.999});
        // The ring is drawn as int(0.999 x 6) = 5, the highest index the splash can reach with
        // eleven rings.
        torus->processFrequency(c.value);
        for (int k = 0; k < 12; ++k) {
            const auto color = torus->dot(5, k).color();
            EXPECT_NEAR(channel(color, 16), c.r, 1) << k;
            EXPECT_NEAR(channel(color, 8), c.g, 1) << k;
            EXPECT_NEAR(channel(color, 0), c.b, 1) << k;
        }
        EXPECT_TRUE(torus->ring(5).isFlattened());
        for (int i = 0; i < 11; ++i) {
            if (i != 5) {
                EXPECT_EQ(torus->dot(i, 0).color(), 0xFFFFFFu) << i;
            }
        }
        torus->dispose();
    }
}

TEST_F(HalfToneTorusTest, AGreySplashGivesEveryDotItsOwnGrey) {
    auto torus = fiveRings(4);
    torus->setMode(4);
    // Ring 0 of the inner three (0 to 2), then one random colour per dot.
    script({0.1, 0.0, 0.3, 0.6, 0.9});
    torus->processFrequency(1);
    const double picks[] = {0.0, 0.3, 0.6, 0.9};
    for (int k = 0; k < 4; ++k) {
        const auto c = static_cast<std::uint32_t>(0xFFFFFF * picks[k]);
        // The grey is the integer mean of the drawn colour's channels. A draw of 0.3 gives
        // 0x4CCCCC, so the mean is (76 + 204 + 204) / 3 = 161 and the dot becomes 0xA1A1A1.
        const std::uint32_t m = (channel(c, 16) + channel(c, 8) + channel(c, 0)) / 3;
        EXPECT_EQ(torus->dot(0, k).color(), (m << 16) | (m << 8) | m) << k;
    }
}

TEST_F(HalfToneTorusTest, ASplashedRingTurnsWhiteAgainAtRandomEveryThreeSeconds) {
    auto torus = fiveRings(4);
    torus->setMode(3);
    // Ring 2 goes black (the random colour's start value).
    script({0.9});
    torus->processFrequency(1);
    auto whiteDots = [&] {
        std::vector<int> white;
        for (int k = 0; k < 4; ++k) {
            if (torus->dot(2, k).color() == 0xFFFFFFu) white.push_back(k);
        }
        return white;
    };
    EXPECT_EQ(whiteDots(), std::vector<int>{});
    // k = 1 always draws (dot 0); k = 2 loses its coin; k = 3 wins it and draws dot 2.
    script({0.0, 0.7, 0.2, 0.5});
    run(0.2);
    EXPECT_EQ(whiteDots(), std::vector<int>{}) << "not before 0.25 s";
    run(0.1);
    EXPECT_EQ(whiteDots(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(torus->ring(2).isFlattened());
    // The colour timer draws first; three seconds later the whitening comes again: dot 1 only.
    script({0.5, 0.25, 0.9, 0.9});
    run(2.9);
    EXPECT_EQ(whiteDots(), (std::vector<int>{0, 2}));
    run(0.2);
    EXPECT_EQ(whiteDots(), (std::vector<int>{0, 1, 2}));
}

TEST_F(HalfToneTorusTest, SplashingTheSameRingAgainRestartsItsWhiteningRatherThanAddingOne) {
    auto torus = fiveRings(4);
    torus->setMode(3);
    // Forty frames make 2 s, short of the colour timer's 3 s, and each new splash restarts the
    // 0.25 s wait before it ends. So the one scripted value per frame is always the ring pick, and
    // the same ring 2 is hit each time.
    for (int frame = 0; frame < 40; ++frame) {
        script({0.9});
        torus->processFrequency(1);
        run(0.05);
    }
    EXPECT_EQ(Juggler::main().numObjects(), 1);
}

TEST_F(HalfToneTorusTest, AnAlphaCascadeFadesRingAfterRingAndRestoresEach) {
    auto torus = fiveRings(4);
    torus->processFrequency(1);
    // Ring i starts after 0.1 i s and fades for 0.25 s. At 0.2 s rings 0 and 1 are under way; at
    // 0.3 s ring 0 is over and ring 2 has begun; ring 4 ends at 0.65 s, well before the check at
    // 0.8 s.
    run(0.2);
    EXPECT_LT(torus->ring(0).alpha(), 1);
    EXPECT_LT(torus->ring(1).alpha(), 1);
    EXPECT_DOUBLE_EQ(torus->ring(2).alpha(), 1) << "ring 2 waits 0.2 s";
    run(0.1);
    EXPECT_DOUBLE_EQ(torus->ring(0).alpha(), 1) << "set back once its 0.25 s are over";
    EXPECT_LT(torus->ring(2).alpha(), 1);
    run(0.5);
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(torus->ring(i).alpha(), 1) << i;

    // Reports on every frame restart the cascade instead of stacking it; the last one still restores every
    // ring.
    for (int frame = 0; frame < 20; ++frame) {
        torus->processFrequency(1);
        run(0.05);
    }
    run(1);
    EXPECT_EQ(TweenKit::numTweens(), 0);
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(torus->ring(i).alpha(), 1) << i;
}

TEST_F(HalfToneTorusTest, AScaleCascadeGrowsEveryRingAndReturnsItHalfASecondLater) {
    auto torus = fiveRings(4);
    torus->setMode(2);
    torus->processFrequency(2);
    // Ring i peaks at 1.2 after 0.1 i + 0.5 s and is back to 1 after 0.1 i + 1 s.
    run(0.52);
    EXPECT_NEAR(torus->ring(0).scaleX(), 1.2, 0.01);
    EXPECT_NEAR(torus->ring(0).scaleY(), 1.2, 0.01);
    // Ring 4 starts at 0.4 s, so by now it has had 0.1 s of its 0.5 s growth.
    EXPECT_LT(torus->ring(4).scaleX(), 1.1);
    run(0.25);
    EXPECT_GT(torus->ring(0).scaleX(), 1.0);
    EXPECT_LT(torus->ring(0).scaleX(), 1.2);
    run(0.3);
    EXPECT_DOUBLE_EQ(torus->ring(0).scaleX(), 1);
    EXPECT_GT(torus->ring(4).scaleX(), 1.05) << "ring 4 is still on its way back";
    run(0.5);
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(torus->ring(i).scaleY(), 1) << i;
    EXPECT_EQ(TweenKit::numTweens(), 0);
}

TEST_F(HalfToneTorusTest, NegativeScaleSkipsFlippingRingsAndHandsTheirDelayOn) {
    auto torus = elevenRings(4);
    torus->setMode(5);
    torus->processFrequency(1);
    run(0.05);
    // The second report has to find ring 0 in mid-flip, since a running tween is what makes the
    // cascade skip a ring.
    ASSERT_TRUE(TweenKit::isTweening(torus->ring(0).shared_from_this()));
    EXPECT_DOUBLE_EQ(torus->ring(1).scaleX(), 1) << "ring 1 waits 0.25 s";
    // Ring 0 is flipping and is skipped; ring 1 starts at once in its place.
    torus->processFrequency(1);
    run(0.1);
    EXPECT_LT(torus->ring(1).scaleX(), 1);
    EXPECT_LT(torus->ring(1).scaleY(), 1);
    EXPECT_DOUBLE_EQ(torus->ring(2).scaleX(), 1);
    // Only the inner seven tenths (rings 0 to 6) flip.
    run(0.4);
    // With ring 1 started by the second report, ring 2 follows 0.25 s later. It was still at 1
    // after 0.1 s and is shrinking by 0.5 s.
    EXPECT_LT(torus->ring(2).scaleX(), 1);
    run(1.0);
    EXPECT_NEAR(torus->ring(0).scaleX(), -0.5, 0.05) << "the random 0.5 times v";
    for (int i = 7; i < 11; ++i) EXPECT_DOUBLE_EQ(torus->ring(i).scaleX(), 1) << i;
    // Each ring snaps back to 1 when its flip ends.
    run(3);
    for (int i = 0; i < 11; ++i) {
        EXPECT_DOUBLE_EQ(torus->ring(i).scaleX(), 1) << i;
        EXPECT_DOUBLE_EQ(torus->ring(i).scaleY(), 1) << i;
    }
    EXPECT_EQ(TweenKit::numTweens(), 0);
}

TEST_F(HalfToneTorusTest, BlinkFadesEveryKthDotOfOneRingAndFlattensItAfterwards) {
    auto torus = fiveRings(12);
    torus->setMode(6);
    // Ring int(0.5 x 3) = 1; divider round(2 + 2 x 0.5) = 3.
    script({0.5, 0.5});
    torus->processFrequency(1);
    // The ring must be unflattened while its dots change one by one, and flattened again once the
    // blink is over.
    EXPECT_FALSE(torus->ring(1).isFlattened());
    run(0.1);
    for (int k = 0; k < 12; ++k) {
        if (k % 3 == 0) {
            EXPECT_LT(torus->dot(1, k).alpha(), 0.1) << k;
        } else {
            EXPECT_DOUBLE_EQ(torus->dot(1, k).alpha(), 1) << k;
        }
    }
    run(0.2);
    for (int k = 0; k < 12; ++k) EXPECT_DOUBLE_EQ(torus->dot(1, k).alpha(), 1) << k;
    EXPECT_TRUE(torus->ring(1).isFlattened());
    EXPECT_EQ(Juggler::main().numObjects(), 0);
}

TEST_F(HalfToneTorusTest, SpinTurnsEvenRingsClockwiseAndOddRingsBackAndRaisesTheirAlpha) {
    auto torus = elevenRings(4);
    torus->setMode(7);
    // Lowered first so that the raise to 1 shows. Rings 7 to 10 lie outside the inner seven
    // tenths, int(11 x 0.7) = 7, and must keep this 0.5.
    for (int i = 0; i < 11; ++i) torus->ring(i).setAlpha(0.5);
    torus->processFrequency(2.5);
    run(0.2);
    const double turned = torus->ring(0).rotation();
    EXPECT_GT(turned, 0);
    // Every update turns by v / 250.
    EXPECT_NEAR(std::fmod(turned / 0.01 + 0.5, 1.0), 0.5, 1e-6);
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(torus->ring(i).rotation(), i % 2 == 0 ? turned : -turned, 1e-9) << i;
        EXPECT_DOUBLE_EQ(torus->ring(i).alpha(), 1) << i;
    }
    for (int i = 7; i < 11; ++i) {
        EXPECT_DOUBLE_EQ(torus->ring(i).rotation(), 0) << i;
        EXPECT_DOUBLE_EQ(torus->ring(i).alpha(), 0.5) << i;
    }
}

TEST_F(HalfToneTorusTest, EachModePlaysItsAnimations) {
    struct Case {
        int mode;
        bool fades, scales, recolours, spins, blinks;
    };
    // Modes 8 to 10 combine the effects of the single ones; numbers outside 1 to 10 play nothing.
    const Case cases[] = {
        {1, true, false, false, false, false},   {2, false, true, false, false, false},
        {3, false, false, true, false, false},   {4, false, false, true, false, false},
        {5, false, true, false, false, false},   {6, false, false, false, false, true},
        {7, false, false, false, true, false},   {8, true, false, true, true, false},
        {9, false, false, true, true, false},    {10, false, true, true, false, false},
        {0, false, false, false, false, false},  {11, false, false, false, false, false},
        {-1, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto torus = fiveRings(6);
        torus->setMode(c.mode);
        torus->processFrequency(1);
        // Short enough to catch each effect in progress: a fade lasts 0.25 s, the whitening of
        // splashed dots starts at 0.25 s, and a blink is over by 0.3 s.
        run(0.15);
        bool recoloured = false, blinked = false;
        for (int i = 0; i < 5; ++i) {
            for (int k = 0; k < 6; ++k) {
                // All rings are searched because splash and blink pick theirs at random. With the
                // script empty the draw is 0.5, which selects ring int(0.5 x 3) = 1, not ring 0.
                recoloured |= torus->dot(i, k).color() != 0xFFFFFFu;
                blinked |= torus->dot(i, k).alpha() < 1;
            }
        }
        EXPECT_EQ(torus->ring(0).alpha() < 1, c.fades);
        EXPECT_EQ(torus->ring(0).scaleX() != 1, c.scales);
        EXPECT_EQ(recoloured, c.recolours);
        EXPECT_EQ(torus->ring(0).rotation() != 0, c.spins);
        EXPECT_EQ(blinked, c.blinks);
        torus->dispose();
    }
}

TEST_F(HalfToneTorusTest, DisposalReleasesTheTorusAndEmptiesTheFrameScheduler) {
    auto torus = elevenRings(12);
    torus->setMode(8);
    torus->processFrequency(1);
    torus->setMode(6);
    torus->processFrequency(1);
    // Other work of the game screen, a letter's delayed release say, ends with it.
    bool released = false;
    Juggler::main().delayCall([&released] { released = true; }, 0.5);
    run(0.05);
    ASSERT_GT(Juggler::main().numObjects(), 1);

    torus->dispose();
    // Disposal empties the whole scheduler, not just the torus's own calls, so anything that must
    // outlive the torus has to be registered after this.
    EXPECT_EQ(Juggler::main().numObjects(), 0);
    EXPECT_EQ(TweenKit::numTweens(), 0);
    EXPECT_TRUE(torus->texturesReleased());
    // Five seconds go past both the 0.5 s delayed call and the 3 s colour timer. Had the timer
    // still been listening, the fallback draw of 0.5 would have made the colour non-black.
    run(5);
    EXPECT_FALSE(released);
    EXPECT_EQ(torus->randomColor(), 0x000000u) << "the colour timer stopped with the listeners";
    // Late reports schedule nothing.
    torus->processFrequency(1);
    EXPECT_EQ(Juggler::main().numObjects(), 0);

    // A second disposal leaves alone what the next scene has registered since.
    Juggler::main().delayCall([] {}, 1);
    torus->dispose();
    EXPECT_EQ(Juggler::main().numObjects(), 1);
}

TEST_F(HalfToneTorusTest, ATorusDroppedWithoutDisposalLeavesNoCallThatReachesIt) {
    {
        auto torus = fiveRings(6);
        torus->setMode(8);
        torus->processFrequency(1);
        torus->setMode(6);
        torus->processFrequency(1);
        run(0.05);
        // The stage's reference goes here and the local one at the closing brace, so the torus is
        // destroyed with fades, a whitening and a blink still pending. Those callbacks must cope
        // with a torus that no longer exists.
        stage_->removeChild(torus.get());
    }
    // Six seconds outlast the cascades and the 3 s whitening interval, so a call that kept
    // rescheduling itself would still be counted.
    run(6);
    EXPECT_EQ(Juggler::main().numObjects(), 0);
}

// The game's largest torus (benchmark 750) around the eye's place, one inner ring
// splashed with colour; written to test-output/half-tone-torus.png to be looked at.
TEST_F(HalfToneTorusTest, TheTorusDrawsWhiteRingsOfDotsAroundTheStageCentre) {
    ASSERT_NE(gltest::context(), nullptr);
    constexpr int FACTOR = 2;
    // Has to be set before the torus is built, because the dot textures are sized in pixels for
    // the current factor. TearDown() restores the old value.
    platform::Environment::current().contentScaleFactor = FACTOR;
    auto torus = HalfToneTorus::createForRatio(172, HalfToneTorus::renderingRatio(750));
    torus->setPosition(256, 192);
    stage_->addChild(torus);
    script({0.3});
    run(3.5, 0.5);
    torus->setMode(3);
    script({0.5});
    torus->processFrequency(1);

    const auto px = testsupport::snapshot(*torus, {512, 384, FACTOR}, "half-tone-torus.png");
    auto pixel = [&](double x, double y) { return px.atPoint(x, y); };
    // The eye's place stays empty; dot 0 of rings 0 and 5 lies right of the centre, 16 apart per ring.
    EXPECT_TRUE(gltest::near(pixel(256, 192), {0, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(pixel(256 + 172, 192), {255, 255, 255, 255}));
    // Halfway between ring 0 at 172 and ring 1 at 188. Their dots have radii of 2 and 3, so the
    // gap stays black.
    EXPECT_TRUE(gltest::near(pixel(256 + 172 + 8, 192), {0, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(pixel(256 + 172 + 5 * 16 - 5, 192), {255, 255, 255, 255})) << "the widest dots";
    // Ring int(0.5 x 6) = 3 took the random colour int(0xFFFFFF x 0.3).
    const auto c = static_cast<std::uint32_t>(0xFFFFFF * 0.3);
    // Read on the left of the centre, where dot 30 of 60 stands at half a turn, 172 + 3 x 16 = 220
    // from the centre.
    EXPECT_TRUE(gltest::near(pixel(256 - (172 + 3 * 16), 192),
                             {int(channel(c, 16)), int(channel(c, 8)), int(channel(c, 0)), 255}));
    torus->dispose();
}

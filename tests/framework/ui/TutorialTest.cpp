/*
 * Checks the animated hand of a tutorial: where it sits, how it pulses, how it fades out and what
 * happens when it is disposed early. Tests advance the shared scheduler by set amounts and compare
 * the hand's scale and alpha with pulseScale, an independent model of one 0.6 s pass. A subclass
 * opens the hand sprite and the pulse timeline to the tests. Completing a tutorial stops the pulse
 * where it is, fades the hand over 0.2 s and only then calls back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/ui/Tutorial.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"

namespace {

class TestTutorial : public Tutorial {
public:
    using Tutorial::Tutorial;
    platform::Sprite& hand() const { return *_gestureSprite; }
    // Null when the mode has no pulse, so check it before use.
    const platform::TimelinePtr& timeline() const { return _tweenTimeline; }
};

class TutorialTest : public ::testing::Test {
protected:
    static void advance(double seconds) { platform::Juggler::main().advanceTime(seconds); }
    static platform::TexturePtr handTexture() {
        return platform::Texture::fromPixels(std::vector<std::uint8_t>(40 * 20 * 4, 255), 40, 20);
    }
};

// The pulse at a time into a pass: 0.2 s in with a quadratic ease-out, held, 0.2 s out.
double pulseScale(double passTime) {
    // Fast first, then slowing: easeOut(0.5) is 0.75. So 0.1 s into a pass the scale is 1 - 0.075
    // = 0.925, and at 0.5 s it is 0.9 + 0.075 = 0.975.
    auto easeOut = [](double t) { return 1 - (1 - t) * (1 - t); };
    if (passTime < 0.2) return 1 - 0.1 * easeOut(passTime / 0.2);
    if (passTime < 0.4) return 0.9;
    if (passTime < 0.6) return 0.9 + 0.1 * easeOut((passTime - 0.4) / 0.2);
    return 1;
}

}  // namespace

// Mirroring flips x about the pivot in the middle of the 40 x 20 texture, so the covered box still
// starts at 100 - 20 = 80 and 80 - 10 = 70.
TEST_F(TutorialTest, HandIsCentredOnTheTargetAndTakesNoTouches) {
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        auto tutorial = platform::make<TestTutorial>(handTexture(), TutorialMode::PRESS,
                                                     platform::Point{100, 80}, mirrored);
        EXPECT_FALSE(tutorial->touchable());
        EXPECT_DOUBLE_EQ(tutorial->hand().pivotX(), 20);
        EXPECT_DOUBLE_EQ(tutorial->hand().pivotY(), 10);
        EXPECT_DOUBLE_EQ(tutorial->hand().x(), 100);
        EXPECT_DOUBLE_EQ(tutorial->hand().y(), 80);
        EXPECT_DOUBLE_EQ(tutorial->hand().scaleX(), mirrored ? -1 : 1);
        EXPECT_DOUBLE_EQ(tutorial->hand().alpha(), 1);
        // The hand covers the 40 x 20 box around the target either way.
        auto bounds = tutorial->hand().getBounds(tutorial.get());
        EXPECT_DOUBLE_EQ(bounds.x, 80);
        EXPECT_DOUBLE_EQ(bounds.y, 70);
        EXPECT_DOUBLE_EQ(bounds.width, 40);
    }
}

TEST_F(TutorialTest, PressPulsesAndAMirroredHandStaysMirrored) {
    auto plain = platform::make<TestTutorial>(handTexture(), TutorialMode::PRESS);
    auto mirrored = platform::make<TestTutorial>(handTexture(), TutorialMode::PRESS, std::nullopt, true);
    double time = 0;
    // 26 steps of 0.05 s make 1.3 s: two full passes and 0.1 s of a third, so the wrap from one
    // pass to the next is covered twice.
    for (int frame = 1; frame <= 26; ++frame) {
        advance(0.05);
        time += 0.05;
        // The 1e-9 counts a sum that rounding left just short of a multiple of 0.6 as the start of
        // the next pass.
        const double pass = time - 0.6 * std::floor(time / 0.6 + 1e-9);
        const double expected = pulseScale(pass);
        SCOPED_TRACE(time);
        EXPECT_NEAR(plain->hand().scaleX(), expected, 1e-6);
        EXPECT_NEAR(plain->hand().scaleY(), expected, 1e-6);
        EXPECT_NEAR(mirrored->hand().scaleX(), -expected, 1e-6);
        EXPECT_NEAR(mirrored->hand().scaleY(), expected, 1e-6);
    }
}

TEST_F(TutorialTest, PulsesTenThousandTimesMoreThenRestsAtFullSize) {
    auto tutorial = platform::make<TestTutorial>(handTexture(), TutorialMode::PRESS);
    // 10000 passes of 0.6 s take 6000 s. The last one ends at 6000.6 s, so the next step of 0.2 s
    // goes past the end.
    advance(6000.5);  // the 10001st pass, 0.5 s in
    EXPECT_NEAR(tutorial->hand().scaleX(), pulseScale(0.5), 1e-6);
    EXPECT_FALSE(tutorial->timeline()->isComplete());
    advance(0.2);
    EXPECT_TRUE(tutorial->timeline()->isComplete());
    EXPECT_DOUBLE_EQ(tutorial->hand().scaleX(), 1);
    advance(0.3);
    EXPECT_DOUBLE_EQ(tutorial->hand().scaleX(), 1);
}

TEST_F(TutorialTest, CompleteFreezesTheScaleFadesOutAndCallsBackOnce) {
    auto tutorial = platform::make<TestTutorial>(handTexture(), TutorialMode::PRESS);
    advance(0.6);
    advance(0.1);  // 0.1 s into the second pass
    const double frozen = pulseScale(0.1);
    ASSERT_NEAR(tutorial->hand().scaleX(), frozen, 1e-6);
    int calls = 0;
    tutorial->complete([&] { ++calls; });
    advance(0.1);
    EXPECT_NEAR(tutorial->hand().scaleX(), frozen, 1e-6);
    EXPECT_NEAR(tutorial->hand().alpha(), 0.25, 1e-6);  // quadratic ease-out half way
    EXPECT_EQ(calls, 0);
    advance(0.1);
    EXPECT_DOUBLE_EQ(tutorial->hand().alpha(), 0);
    EXPECT_EQ(calls, 1);
    // Long enough to show that the pulse does not resume and the callback does not repeat.
    advance(1);
    EXPECT_NEAR(tutorial->hand().scaleY(), frozen, 1e-6);
    EXPECT_EQ(calls, 1);
}

TEST_F(TutorialTest, SwipeAndUnknownModesStayInvisibleAndStillComplete) {
    struct Case {
        const char* mode;
        const char* log;
    };
    for (const auto& c : {Case{TutorialMode::SWIPE, ""}, Case{"wave", "Error: Tutorial Mode not found\n"}}) {
        SCOPED_TRACE(c.mode);
        // Capture starts before construction because the unknown mode is reported there.
        testing::internal::CaptureStderr();
        auto tutorial = platform::make<TestTutorial>(handTexture(), c.mode);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
        EXPECT_FALSE(tutorial->timeline());
        EXPECT_EQ(platform::TweenKit::numTweens(), 0);
        EXPECT_DOUBLE_EQ(tutorial->hand().alpha(), 0);
        int calls = 0;
        tutorial->complete([&] { ++calls; });
        // Longer than the 0.2 s fade, so the callback is due even though the hand was never
        // visible.
        advance(0.25);
        EXPECT_EQ(calls, 1);
        EXPECT_DOUBLE_EQ(tutorial->hand().scaleX(), 1);
    }
}

TEST_F(TutorialTest, DisposingMidPulseOrMidFadeDropsTheAnimationWithoutCallingBack) {
    auto pulsing = platform::make<TestTutorial>(handTexture(), TutorialMode::PRESS);
    auto fading = platform::make<TestTutorial>(handTexture(), TutorialMode::PRESS);
    advance(0.1);
    int calls = 0;
    fading->complete([&] { ++calls; });
    pulsing->dispose();
    fading->dispose();
    // Drops the test's own references too, before the scheduler runs past the time at which the
    // fade would have called back.
    pulsing.reset();
    fading.reset();
    advance(0.5);
    advance(0.5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(platform::TweenKit::numTweens(), 0);
}

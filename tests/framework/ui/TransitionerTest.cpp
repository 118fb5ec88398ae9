/*
 * Steps a curtain of one black and one white quad through its fades by advancing the main
 * scheduler by hand, so no real time passes and the alphas can be compared with exact values. Each
 * test gets a fresh fixture with its own curtain, counter and callback, but the scheduler is
 * shared and outlives them. A fade left in it would be advanced by the next test that calls frame.
 * A test starts a transition, reads the alphas set at once, then advances and reads again.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "framework/ui/Transitioner.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"

namespace {

class TransitionerTest : public ::testing::Test {
protected:
    // Makes one scheduler step however large dt is; a full second is not split into sixtieths.
    static void frame(double dt) { platform::Juggler::main().advanceTime(dt); }

    std::shared_ptr<Transitioner> curtain = platform::make<Transitioner>();
    int calls = 0;
    std::vector<std::any> received;
    // Captures the fixture, so it must not run after the test has ended.
    OrvaneCallback callback = [this](const std::vector<std::any>& args) {
        ++calls;
        received = args;
    };
};

TEST_F(TransitionerTest, StartsTransparentBlackUnderWhiteAndTakesNoTouches) {
    ASSERT_EQ(curtain->numChildren(), 2);
    EXPECT_EQ(curtain->getChildAt(0), curtain->screenBlack().get());
    EXPECT_EQ(curtain->screenBlack()->color(), 0x000000u);
    EXPECT_EQ(curtain->screenWhite()->color(), 0xFFFFFFu);
    EXPECT_EQ(curtain->screenBlack()->alpha(), 0);
    EXPECT_EQ(curtain->screenWhite()->alpha(), 0);
    EXPECT_FALSE(curtain->touchable());
    EXPECT_DOUBLE_EQ(curtain->tweenTime(), 0.5);
}

// Each mode: which quad fades, the other's alpha, the fading quad's alpha a
// quarter, half and all the way through the default 0.5 s (cubic ease-in).
TEST_F(TransitionerTest, FadesFollowTheCubicEaseInPerMode) {
    struct Case {
        bool in;
        const char* mode;
        bool black;  // the black quad fades (else the white)
        std::vector<double> alphas;
    };
    // Fading out, alpha is the cube of the elapsed share: 0.25 cubed is 0.015625 and 0.5 cubed is
    // 0.125. Fading in gives one minus that, 0.984375 and 0.875.
    const std::vector<Case> cases = {
        {true, "fadeBlack", true, {1 - 0.015625, 1 - 0.125, 0}},
        {true, "fadeWhite", false, {1 - 0.015625, 1 - 0.125, 0}},
        {false, "fadeBlack", true, {0.015625, 0.125, 1}},
        {false, "fadeWhite", false, {0.015625, 0.125, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in ? "in " : "out ") + c.mode);
        curtain = platform::make<Transitioner>();
        if (c.in) {
            curtain->transitionIn({}, c.mode);
        } else {
            curtain->transitionOut({}, c.mode);
        }
        const auto& fading = c.black ? curtain->screenBlack() : curtain->screenWhite();
        const auto& other = c.black ? curtain->screenWhite() : curtain->screenBlack();
        // Read before any frame, so the transition itself must set the start value: a fade in
        // jumps from 0 to 1 at once.
        EXPECT_DOUBLE_EQ(fading->alpha(), c.in ? 1 : 0);
        EXPECT_EQ(other->alpha(), 0);
        frame(0.125);
        EXPECT_NEAR(fading->alpha(), c.alphas[0], 1e-9);
        frame(0.125);
        EXPECT_NEAR(fading->alpha(), c.alphas[1], 1e-9);
        frame(0.25);
        EXPECT_NEAR(fading->alpha(), c.alphas[2], 1e-9);
        EXPECT_EQ(other->alpha(), 0);
        // Leaves the shared scheduler empty for the next case, which makes a new curtain.
        platform::Juggler::main().purge();
    }
}

TEST_F(TransitionerTest, FadeOutCallsBackWithItsArgumentsOnceWhenOpaque) {
    curtain->transitionOut(callback, "fadeBlack", 0.5, {std::any(7), std::any(std::string("next"))});
    frame(0.49);
    EXPECT_EQ(calls, 0);
    frame(0.01);
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(curtain->screenBlack()->alpha(), 1);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(std::any_cast<int>(received[0]), 7);
    EXPECT_EQ(std::any_cast<std::string>(received[1]), "next");
    frame(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(TransitionerTest, FadeInWithDefaultsClearsWithoutCallingAnything) {
    // Brings black to opaque first, so the fade in with default arguments has something to clear.
    curtain->transitionOut({});
    frame(0.5);
    curtain->transitionIn();
    EXPECT_EQ(curtain->screenBlack()->alpha(), 1);
    EXPECT_EQ(curtain->screenWhite()->alpha(), 0);
    frame(0.5);
    EXPECT_EQ(curtain->screenBlack()->alpha(), 0);
    EXPECT_EQ(platform::Juggler::main().numObjects(), 0);
}

// "none" (and a mode nobody knows, which must not hang a scene): uncovered at
// once, the callback at the next frame the scheduler advances.
TEST_F(TransitionerTest, ModeNoneAndUnknownModesUncoverAtOnceAndCallBackNextFrame) {
    for (const char* mode : {"none", "sparkle"}) {
        SCOPED_TRACE(mode);
        calls = 0;
        curtain->transitionIn(callback, mode);
        EXPECT_EQ(curtain->screenBlack()->alpha(), 0);
        EXPECT_EQ(curtain->screenWhite()->alpha(), 0);
        EXPECT_EQ(calls, 0);
        frame(1.0 / 60);
        EXPECT_EQ(calls, 1);

        curtain->transitionOut(callback, mode);
        frame(1.0 / 60);
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(curtain->screenBlack()->alpha(), 0);
    }
}

// The first fade ends at 0.5 s although a second began at 0.25 s. The second lasts 1 s from its
// own start, so it calls back at 1.25 s.
TEST_F(TransitionerTest, ANewerFadeDoesNotStopARunningOnesCallback) {
    int first = 0, second = 0;
    curtain->transitionOut([&](const std::vector<std::any>&) { ++first; }, "fadeBlack", 0.5);
    frame(0.25);
    curtain->transitionIn([&](const std::vector<std::any>&) { ++second; }, "fadeBlack", 1.0);
    frame(0.25);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    frame(0.75);
    EXPECT_EQ(second, 1);
}

TEST_F(TransitionerTest, DisposingTheCurtainDropsItsFadesWithoutCallingBack) {
    curtain->transitionOut(callback);
    frame(0.1);
    curtain->dispose();
    frame(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(platform::Juggler::main().numObjects(), 0);
}

}  // namespace

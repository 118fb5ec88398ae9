#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/ui/Tutorial.h"
#include "game/view/GameView.h"
#include "game/view/keyboard/Keyboard.h"
#include "game/view/keyboard/KeyboardButton.h"
#include "platform/anim/TweenKit.h"
#include "support/Devices.h"
#include "support/GameRun.h"
#include "support/Snapshot.h"
#include "support/TestOutput.h"

// Level 1's three tutorial steps on every screen: the hand at full size (its
// pulse stopped) stays on the stage, and its fingertip rests just under what
// it points at, the D, K or S key of the keyboard picture on desktops, the
// arrow of the round button on phones and tablets, with nothing of the hand
// over it. A picture of each step is written to test-output as
// tutorial-<device>-step<N>.png.

namespace {

using testsupport::RgbaImage;

struct Ink {
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9, tipX = -1;
    bool any() const { return right >= left; }
};

// Where an image (drawn over the stage at `scale` pixels a point) is opaque, in stage points; the
// tip is the middle of its topmost opaque row.
Ink inkOf(const RgbaImage& image, double scale) {
    Ink ink;
    for (int y = 0; y < image.height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y).a > 128) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        if (ink.tipX < 0) ink.tipX = (first + last + 1) / 2.0 / scale;
        ink.top = std::min(ink.top, y / scale);
        ink.bottom = std::max(ink.bottom, (y + 1) / scale);
        ink.left = std::min(ink.left, first / scale);
        ink.right = std::max(ink.right, (last + 1) / scale);
    }
    return ink;
}

class TutorialHandTest : public testing::TestWithParam<const char*> {};

TEST_P(TutorialHandTest, TheHandStaysOnTheStageAndPointsFromJustBelowTheKey) {
    const std::string device = GetParam();
    GameRun run(device, 1);
    ASSERT_TRUE(run.ok()) << run.error();
    ASSERT_TRUE(run.openLevel(1)) << run.error();
    auto stage = run.runtime().stage();
    const double W = stage->stageWidth(), H = stage->stageHeight();
    const double scale = run.runtime().contentScaleFactor();
    const testsupport::Canvas canvas{W, H, scale, 0, 0};
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        auto handShown = [&] {
            auto* view = run.gameView();
            return view && view->tutorialHand() && view->tutorialHand()->visible();
        };
        ASSERT_TRUE(run.runUntil(handShown, 3000));
        run.run(2);
        GameView* view = run.gameView();
        auto* hand = view->tutorialHand()->getChildAt(0);
        const bool mirrored = step != 2;
        platform::TweenKit::killTweensOf(hand);
        hand->setScaleX(mirrored ? -1 : 1);
        hand->setScaleY(1);
        hand->setAlpha(1);

        const auto bounds = hand->getBounds(stage.get());
        EXPECT_GE(bounds.x, 0);
        EXPECT_GE(bounds.y, 0);
        EXPECT_LE(bounds.right(), W);
        EXPECT_LE(bounds.bottom(), H) << "the cuff runs off the bottom of the screen";

        const platform::Matrix handToStage = hand->getTransformationMatrix(stage.get());
        const RgbaImage handPixels = testsupport::snapshot(*hand, canvas, &handToStage);
        const Ink handInk = inkOf(handPixels, scale);
        ASSERT_TRUE(handInk.any());
        const double tipX = handInk.tipX, tipY = handInk.top;

        // What the hand points at, in stage points: the key's square, or the arrow's ink.
        double targetLeft, targetRight, targetBottom;
        int over = 0;
        if (auto* picture = view->keyboard()->keyboardDesktop()) {
            // The keyboard picture's home row: 22-point keys about y 40, A's middle at x 40, 25 apart.
            const double keyMiddle = picture->x() + (step == 1 ? 90 : step == 2 ? 215 : 65);
            const double keyTop = picture->y() + 29;
            targetLeft = keyMiddle - 11, targetRight = keyMiddle + 11, targetBottom = picture->y() + 51;
            for (int y = 0; y < handPixels.height; ++y)
                for (int x = 0; x < handPixels.width; ++x)
                    if (handPixels.at(x, y).a > 64 && x / scale >= targetLeft && x / scale < targetRight &&
                        y / scale >= keyTop && y / scale < targetBottom - 1)
                        ++over;
        } else {
            KeyboardButton* button =
                step == 2 ? view->keyboard()->rightButton() : view->keyboard()->leftButton();
            auto* arrow = button->arrowSprite();
            const platform::Matrix arrowToStage = arrow->getTransformationMatrix(stage.get());
            const RgbaImage arrowPixels = testsupport::snapshot(*arrow, canvas, &arrowToStage);
            const Ink arrowInk = inkOf(arrowPixels, scale);
            ASSERT_TRUE(arrowInk.any());
            targetLeft = arrowInk.left, targetRight = arrowInk.right, targetBottom = arrowInk.bottom;
            for (std::size_t i = 3; i < handPixels.pixels.size(); i += 4)
                if (handPixels.pixels[i] > 64 && arrowPixels.pixels[i] > 64) ++over;
        }
        EXPECT_EQ(over, 0) << "pixels of the hand over what it points at";
        EXPECT_GT(tipX, targetLeft);
        EXPECT_LT(tipX, targetRight);
        EXPECT_GE(tipY, targetBottom - 2) << "the fingertip reaches up over it";
        EXPECT_LE(tipY, targetBottom + 4) << "the fingertip stops short of it";

        run.screenshot(
            (testsupport::outputDir() / ("tutorial-" + device + "-step" + std::to_string(step) + ".png"))
                .string());
        ASSERT_TRUE(run.runUntil(
            [&] {
                run.playPerfectly();
                auto* v = run.gameView();
                return v && !v->tutorialHand();
            },
            600));
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, TutorialHandTest, testing::ValuesIn(testsupport::everyDevice()),
                         [](const auto& info) { return testsupport::caseNameOf(info.param); });

}  // namespace

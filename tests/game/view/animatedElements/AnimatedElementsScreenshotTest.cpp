#include <gtest/gtest.h>

#include <memory>

#include "core/QuorvaleTheme.h"
#include "framework/ui/Backgrounder.h"
#include "game/model/levelData/NoteType.h"
#include "game/view/animatedElements/Affirmations.h"
#include "game/view/animatedElements/invaders/Bird.h"
#include "game/view/animatedElements/invaders/InvadersManager.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/Environment.h"
#include "platform/app/Random.h"
#include "platform/display/Quad.h"
#include "platform/support/GLTestSupport.h"
#include "support/Snapshot.h"

namespace {

constexpr int STAGE_W = 512, STAGE_H = 384, FACTOR = 2;

void advance(double seconds) {
    while (seconds > 1e-9) {
        const double dt = std::min(1.0 / 60, seconds);
        platform::Juggler::main().advanceTime(dt);
        seconds -= dt;
    }
}

InvaderVOPtr bird(int startX, int startY, int targetX, int targetY, double targetTime) {
    auto vo = std::make_shared<BirdVO>(targetTime, 0.5);
    vo->scoreNoteVO = std::make_shared<ScoreNoteVO>();
    vo->scoreNoteVO->noteType = NoteType::BIRD;
    vo->startX = startX;
    vo->startY = startY;
    vo->targetX = targetX;
    vo->targetY = targetY;
    return vo;
}

}  // namespace

TEST(AnimatedElementsScreenshot, BirdsInFlightUnderARedPopUpText) {
    ASSERT_NE(gltest::context(), nullptr);
    auto& env = platform::Environment::current();
    const double savedFactor = env.contentScaleFactor;
    env.contentScaleFactor = FACTOR;
    auto savedTheme = platform::Theme::current();
    platform::Theme::setCurrent(std::make_shared<QuorvaleTheme>());
    // Outline and fill colours in turn: each bird draws two.
    const double randoms[] = {0.1, 0.9, 0.55, 0.3, 0.8, 0.45, 0.25, 0.65};
    int draw = 0;
    platform::setRandomSource([&] { return randoms[draw++ % 8]; });

    auto stage = platform::make<platform::Sprite>();
    stage->addChild(platform::make<platform::Quad>(STAGE_W, STAGE_H, 0x14263B));
    auto invaders = platform::make<InvadersManager>();
    stage->addChild(invaders);
    auto affirmations = platform::make<Affirmations>();
    stage->addChild(affirmations);

    // Birds in arrival order: the first is stopped and falls, the second is on
    // its way, the last two sit at their targets.
    invaders->createInvaders({bird(-200, -150, 100, 300, 0.5)});
    invaders->createInvaders({bird(-20, -20, 300, 250, 1.0)});
    invaders->createInvaders({bird(-100, -300, 400, 120, 0.5)});
    invaders->createInvaders({bird(-400, -200, 450, 60, 0.5)});
    advance(0.6);
    auto correct = std::make_shared<NoteDropVO>(1.0, 0.5);
    correct->correctResponse = true;
    invaders->removeInvaders(correct);
    advance(0.25);

    affirmations->showAffirmation("-1 FLOW :(", false);
    advance(0.6);

    const auto px = testsupport::snapshot(*stage, {STAGE_W, STAGE_H, FACTOR}, "animated-elements.png");
    ASSERT_EQ(px.width, STAGE_W * FACTOR);
    ASSERT_EQ(px.height, STAGE_H * FACTOR);
    auto pixel = [&](double xPt, double yPt) { return px.atPoint(xPt, yPt); };
    auto rgb = [](double random) {
        const auto c = static_cast<std::uint32_t>(0xFFFFFF * random);
        return gltest::Rgba{int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF), 255};
    };
    // The resting birds show their fill at their centres; the backdrop shows around them.
    EXPECT_TRUE(gltest::near(pixel(400, 120), rgb(randoms[5]), 3));
    EXPECT_TRUE(gltest::near(pixel(450, 60), rgb(randoms[7]), 3));
    EXPECT_TRUE(gltest::near(pixel(400, 150), {0x14, 0x26, 0x3B, 255}, 3));
    // The red text's centre column carries red and no green: the tint took the whole label.
    int redPixels = 0;
    for (int y = 0; y < STAGE_H * FACTOR; ++y) {
        auto c = px.at(STAGE_W * FACTOR / 2 - 20, y);
        if (c.r > 200 && c.g < 60 && c.b < 80) ++redPixels;
    }
    EXPECT_GT(redPixels, 0);

    stage->dispose();
    platform::setRandomSource({});
    platform::Theme::setCurrent(savedTheme);
    env.contentScaleFactor = savedFactor;
}

// "+1 FLOW" at its fullest over the game's own light backdrop, and over the
// black colour plane: the light text must read on both.
TEST(AnimatedElementsScreenshot, PopUpTextReadsOnTheLightBackdropAndTheBlackPlane) {
    ASSERT_NE(gltest::context(), nullptr);
    auto& env = platform::Environment::current();
    const double savedFactor = env.contentScaleFactor;
    env.contentScaleFactor = FACTOR;
    auto savedTheme = platform::Theme::current();
    platform::Theme::setCurrent(std::make_shared<QuorvaleTheme>());

    for (std::uint32_t ground : {0xFFFEF3u, 0x000000u}) {
        SCOPED_TRACE(ground);
        auto stage = platform::make<platform::Sprite>();
        stage->addChild(platform::make<Backgrounder>(ground, VignetteMode::STANDARD));
        auto affirmations = platform::make<Affirmations>();
        stage->addChild(affirmations);
        affirmations->showAffirmation("+1 FLOW");
        advance(0.75);
        auto shoot = [&] { return testsupport::snapshot(*stage, {STAGE_W, STAGE_H, FACTOR}); };
        const auto with = shoot();
        if (ground != 0) with.writePng("affirmation-on-backdrop.png");
        affirmations->setVisible(false);
        const auto without = shoot();
        int changed = 0;
        // Cream letters alone on the cream backdrop change their pixels by a few steps only (a share
        // of 0); on black the ink ring barely shows and the letters carry the contrast.
        EXPECT_GT(gltest::strongChangeShare(without.pixels, with.pixels, 60, &changed), 0.35);
        EXPECT_GT(changed, 2000);
        stage->dispose();
        platform::Juggler::main().purge();
        platform::TweenKit::killAll();
    }
    platform::Theme::setCurrent(savedTheme);
    env.contentScaleFactor = savedFactor;
}

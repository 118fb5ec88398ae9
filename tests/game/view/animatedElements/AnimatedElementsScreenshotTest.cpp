#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/QuorvaleTheme.h"
#include "framework/ui/Backgrounder.h"
#include "game/model/levelData/NoteType.h"
#include "game/view/animatedElements/Affirmations.h"
#include "game/view/animatedElements/invaders/Bird.h"
#include "game/view/animatedElements/invaders/InvadersManager.h"
#include "platform/GLTestSupport.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/Environment.h"
#include "platform/app/Random.h"
#include "platform/display/Quad.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Screenshot.h"

namespace {

constexpr int STAGE_W = 512, STAGE_H = 384, FACTOR = 2;

std::filesystem::path outputDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    auto dir = (ec ? std::filesystem::temp_directory_path() : exe.parent_path()) / "test-output";
    std::filesystem::create_directories(dir, ec);
    return dir;
}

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
    platform::Juggler::main().purge();
    platform::TweenKit::killAll();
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

    auto target = platform::RenderTarget::create(STAGE_W, STAGE_H, FACTOR);
    {
        platform::Painter painter;
        painter.pushRenderTarget(*target);
        painter.clear(0x000000, 1);
        painter.drawObject(*stage);
        painter.popRenderTarget();
    }
    auto px = target->readPixels();
    ASSERT_EQ(px.size(), static_cast<std::size_t>(STAGE_W * FACTOR) * STAGE_H * FACTOR * 4);
    EXPECT_TRUE(platform::writePng((outputDir() / "animated-elements.png").string(), px.data(),
                                   STAGE_W * FACTOR, STAGE_H * FACTOR));

    auto pixel = [&](double xPt, double yPt) {
        return gltest::at(px, STAGE_W * FACTOR, static_cast<int>(xPt * FACTOR),
                          static_cast<int>(yPt * FACTOR));
    };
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
        auto c = gltest::at(px, STAGE_W * FACTOR, STAGE_W * FACTOR / 2 - 20, y);
        if (c.r > 200 && c.g < 60 && c.b < 80) ++redPixels;
    }
    EXPECT_GT(redPixels, 0);

    stage->dispose();
    platform::Juggler::main().purge();
    platform::TweenKit::killAll();
    platform::setRandomSource({});
    platform::Theme::setCurrent(savedTheme);
    env.contentScaleFactor = savedFactor;
}

// "+1 FLOW" at its fullest over the game's own light backdrop, and over the
// black colour plane: the light text must read on both.
TEST(AnimatedElementsScreenshot, PopUpTextReadsOnTheLightBackdropAndTheBlackPlane) {
    ASSERT_NE(gltest::context(), nullptr);
    platform::Juggler::main().purge();
    platform::TweenKit::killAll();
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
        auto shoot = [&] {
            auto target = platform::RenderTarget::create(STAGE_W, STAGE_H, FACTOR);
            platform::Painter painter;
            painter.pushRenderTarget(*target);
            painter.clear(0x000000, 1);
            painter.drawObject(*stage);
            painter.popRenderTarget();
            return target->readPixels();
        };
        auto with = shoot();
        if (ground != 0) {
            EXPECT_TRUE(platform::writePng((outputDir() / "affirmation-on-backdrop.png").string(),
                                           with.data(), STAGE_W * FACTOR, STAGE_H * FACTOR));
        }
        affirmations->setVisible(false);
        auto without = shoot();
        int changed = 0;
        // Cream letters alone on the cream backdrop change their pixels by a few steps only (a share
        // of 0); on black the ink ring barely shows and the letters carry the contrast.
        EXPECT_GT(gltest::strongChangeShare(without, with, 60, &changed), 0.35);
        EXPECT_GT(changed, 2000);
        stage->dispose();
        platform::Juggler::main().purge();
        platform::TweenKit::killAll();
    }
    platform::Theme::setCurrent(savedTheme);
    env.contentScaleFactor = savedFactor;
}

#include <gtest/gtest.h>

#include <memory>

#include "framework/utils/ImageUtils.h"
#include "game/model/levelData/NoteType.h"
#include "game/view/ViewTestSupport.h"
#include "game/view/keyboard/Keyboard.h"
#include "game/view/letterDropper/Letter.h"
#include "game/view/letterDropper/LetterDropper.h"
#include "platform/app/Environment.h"
#include "platform/display/Quad.h"
#include "platform/support/GLTestSupport.h"
#include "support/GameAtlases.h"
#include "support/Snapshot.h"

using viewtest::DESKTOP;
using viewtest::PHONE;

namespace {

constexpr int PAGE_W = 1034, PAGE_H = 384;
constexpr std::uint32_t BACKDROP = 0x356878;

NoteDropVOPtr note(const std::string& letter, const char* type, bool right) {
    auto vo = std::make_shared<NoteDropVO>(2.5, 0.5);
    vo->scoreNoteVO = std::make_shared<ScoreNoteVO>();
    vo->scoreNoteVO->noteType = type;
    vo->letterText = letter;
    vo->bpm = 120;
    vo->arrowDirectionRight = right;
    // Aged by the tick that read it: its token falls 2.375 s.
    vo->passedTime = 0.25;
    return vo;
}

class GameInputScreenshotTest : public viewtest::GameViewTest {
protected:
    // One 512 x 384 game screen: three tokens on their way down, the last just
    // landed, over a plain backdrop, with the device's keyboard on top.
    std::shared_ptr<platform::Sprite> screen(const viewtest::Device& device, double x) {
        useDevice(device);
        auto screen = platform::make<platform::Sprite>();
        screen->addChild(platform::make<platform::Quad>(512, 384, BACKDROP));
        auto dropper = platform::make<LetterDropper>();
        ImageUtils::position(dropper, ImageUtils::TOP_CENTER);
        screen->addChild(dropper);
        auto keyboard = platform::make<Keyboard>();
        if (keyboard->keyboardDesktop()) keyboard->keyboardDesktop()->setAlpha(1);
        screen->addChild(keyboard);
        screen->setX(x);
        stage_->addChild(screen);
        dropper->addNote(note("S", NoteType::SEED, false));
        dropper->addNote(note("K", NoteType::SUN, true));
        dropper->addNote(note("D", NoteType::RAIN, false));
        frame(0.9);
        dropper->addNote(note("J", NoteType::MOON, true));
        frame(0.6);
        dropper->addNote(note("L", NoteType::STORM, true));
        frame(0.3);
        return screen;
    }
};

}  // namespace

TEST_F(GameInputScreenshotTest, TokensGuidesAndKeyboardOnDesktopAndPhone) {
    ASSERT_NE(gltest::context(), nullptr);
    auto desktop = screen(DESKTOP, 0);
    auto phone = screen(PHONE, 522);
    for (int i = 0; i < 20; ++i) frame(1.0 / 60);  // guides faded in

    const auto px = testsupport::snapshot(*stage_, {PAGE_W, PAGE_H, 1, 0xFFFFFF}, "game-input.png");
    ASSERT_EQ(px.width, PAGE_W);
    ASSERT_EQ(px.height, PAGE_H);
    auto pixel = [&](double x, double y) { return px.atPoint(x, y); };
    const gltest::Rgba backdrop{0x35, 0x68, 0x78, 255};
    // A corner of the stage is the plain backdrop.
    EXPECT_TRUE(gltest::near(pixel(5, 5), backdrop));
    // On the desktop every token has landed on the centre line: the pale rain
    // token in the right lane. The phone's seed token is still on its way down
    // the middle lane, 2.13 s into its 2.375 s fall.
    const double w = Assets::MANAGER.getTexture("seedToken")->width();
    // (Sampled beside the letter or arrow, inside the ring.)
    EXPECT_FALSE(gltest::near(pixel(256 + w + 10 + 20, 192), backdrop, 40));
    EXPECT_FALSE(gltest::near(pixel(522 + 256 + 20, -50 + 242 * 2.1333 / 2.375), backdrop, 40));
    EXPECT_TRUE(gltest::near(pixel(522 + 256, 300), backdrop));
    // The desktop's keyboard picture stands above the bottom edge; the phone's
    // right button is a pale disc in its corner.
    EXPECT_FALSE(gltest::near(pixel(256, 384 - 20 - 20), backdrop, 10));
    auto disc = pixel(522 + 512 - 30 - 60, 384 - 30 - 110);
    EXPECT_TRUE(gltest::near(disc, {0xF7, 0xF8, 0xDB, 255}, 6)) << disc;
}

TEST_F(GameInputScreenshotTest, EndingsMidWayOnTimeLateAndWrong) {
    ASSERT_NE(gltest::context(), nullptr);
    auto screen = platform::make<platform::Sprite>();
    screen->addChild(platform::make<platform::Quad>(512, 384, BACKDROP));
    auto dropper = platform::make<LetterDropper>();
    ImageUtils::position(dropper, ImageUtils::TOP_CENTER);
    screen->addChild(dropper);
    stage_->addChild(screen);
    auto onTime = note("S", NoteType::SEED, true), late = note("K", NoteType::GROW, true),
         wrong = note("D", NoteType::SUN, true);
    for (const auto& vo : {onTime, late, wrong}) dropper->addNote(vo);
    for (int i = 0; i < 151; ++i) frame(1.0 / 60);
    onTime->correctResponse = true;
    onTime->passedTime = onTime->targetTime;
    late->correctResponse = true;
    late->passedTime = late->targetTime + 0.3;
    wrong->passedTime = wrong->targetTime;
    for (const auto& vo : {onTime, late, wrong}) dropper->removeNote(vo);
    for (int i = 0; i < 9; ++i) frame(1.0 / 60);

    const auto px = testsupport::snapshot(*stage_, {512, 384, 1, 0xFFFFFF}, "game-token-endings.png");
    // The guides are fading out (their lanes are free), but their rings still
    // show the timing: yellow on time (centre lane), dull red late (left lane).
    // Over the navy backdrop a white ring would be bluer than it is green.
    auto ringPixel = [&](int lane) {
        auto* circle = dropper->guide(lane)->collectionCircle();
        auto p = circle->localToGlobal({1.5, circle->pivotY()});
        return px.atPoint(p.x, p.y);
    };
    const auto yellow = ringPixel(1), red = ringPixel(0);
    EXPECT_LT(yellow.b, yellow.g - 20) << yellow;
    EXPECT_GT(yellow.r, red.r + 30) << yellow << red;
    EXPECT_GT(yellow.g, red.g + 40) << yellow << red;
}

// The desktop letter must read at a glance on every token, the navy moon and
// the dark storm and rain ones included. Letters show only on desktops, which
// draw at twice the stage's size: so are they looked at here.
TEST_F(GameInputScreenshotTest, LettersStandOutOnEveryTokenType) {
    ASSERT_NE(gltest::context(), nullptr);
    useDevice(DESKTOP);
    platform::Environment::current().contentScaleFactor = 2;
    testsupport::useGameAtlases(2);
    for (const char* type :
         {NoteType::SEED, NoteType::GROW, NoteType::SUN, NoteType::RAIN, NoteType::MOON, NoteType::STORM}) {
        SCOPED_TRACE(type);
        auto token = platform::make<Letter>(*note("W", type, true));
        token->setPosition(10, 40);
        auto shoot = [&] { return testsupport::snapshot(*token, {80, 80, 2, BACKDROP}); };
        auto with = shoot();
        token->symbol()->setVisible(false);
        auto without = shoot();
        int changed = 0;
        // A navy letter alone on the navy moon token changes its pixels by a third of this.
        EXPECT_GT(gltest::strongChangeShare(without.pixels, with.pixels, 60, &changed), 0.45);
        EXPECT_GT(changed, 100) << "the letter draws almost nothing";
        token->dispose();
    }
}

/*
 * Drives an on-screen keyboard with synthetic key and touch events and checks what it reports to
 * the view around it. Keys are broadcast through the stage, while touches go to whatever object a
 * hit test finds at the point. Either way the keyboard answers with an "update" event, which a
 * listener on the parent view flattens into one line of text in a shared list. Tests compare that
 * list exactly, so a missing, doubled or unexpected message fails. The list and the view outlive a
 * single keyboard, so tests looping over devices must empty the list and remove the view between
 * passes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/utils/StringUtils.h"
#include "game/view/ViewTestSupport.h"
#include "game/view/keyboard/KeyPressedVO.h"
#include "game/view/keyboard/Keyboard.h"
#include "game/view/keyboard/KeyboardButtonLettersLookup.h"
#include "game/view/keyboard/KeyboardButtonPressedVO.h"
#include "platform/display/Quad.h"
#include "platform/events/TouchEvent.h"

using viewtest::DESKTOP;
using viewtest::PHONE;
using viewtest::TABLET;

namespace {

// What reached the game view: one line per "update", e.g. "alphaKeyPressed Q",
// "spaceBarPressed", "keyboardButtonPressed Left QWERTASDFGZXCVB".
using Lines = std::vector<std::string>;

// Call useDevice before makeKeyboard, since the device decides whether the keyboard has a desktop
// picture or two buttons. A test that never calls it runs on the fixture's starting device.
class KeyboardTest : public viewtest::GameViewTest {
protected:
    // The keyboard inside a stand-in game view on the stage.
    KeyboardPtr makeKeyboard() {
        // Replaces the previous view pointer without taking the old view off the stage. A test
        // that calls this more than once has to remove the old view itself.
        view_ = platform::make<platform::Sprite>();
        stage_->addChild(view_);
        auto keyboard = platform::make<Keyboard>();
        view_->addChild(keyboard);
        view_->addEventListener("update", [this](platform::Event& e) {
            // The payload's type picks the format. Anything that is neither kind is recorded as
            // "?", so an unforeseen message shows up in the comparison instead of being dropped.
            if (auto key = e.dataAs<KeyPressedVO>()) {
                // A message without a letter, such as the space bar's, is recorded as its bare
                // type with no trailing space.
                sent_.push_back(key->type + (key->letterPressed ? " " + *key->letterPressed : ""));
            } else if (auto button = e.dataAs<KeyboardButtonPressedVO>()) {
                std::string letters;
                for (const auto& l : button->buttonLetters) letters += l;
                sent_.push_back(button->type + " " + button->position + " " + letters);
            } else {
                sent_.push_back("?");
            }
        });
        return keyboard;
    }
    // No target or hit test is involved: the stage hands the key to whoever listens. The character
    // code defaults to 0, so most tests exercise the key code alone.
    void press(int keyCode, int charCode = 0) {
        platform::KeyboardEvent event(platform::EventType::KEY_DOWN, keyCode, charCode);
        stage_->broadcastKeyEvent(event);
    }
    // A finger put down (or lifted) at a stage point, as the runtime sends it.
    void touch(double x, double y, platform::TouchPhase phase = platform::TouchPhase::Began) {
        // The topmost object at the point receives the event, just as a real finger would choose
        // it. If nothing is hit, the assertion leaves only this helper, and the calling test
        // carries on with a recorded failure.
        auto* hit = stage_->hitTest({x, y});
        ASSERT_NE(hit, nullptr);
        platform::Touch t;
        t.phase = phase;
        t.globalX = x;
        t.globalY = y;
        t.target = hit->weakFromThis();
        platform::TouchEvent event({t});
        hit->dispatchEvent(event);
    }
    static platform::Point centreOf(const platform::DisplayObject& object) {
        // Null asks for bounds in stage space, the same coordinates touch() expects, so the result
        // can be passed straight to it.
        auto b = object.getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }

    std::shared_ptr<platform::Sprite> view_;
    Lines sent_;
};

}  // namespace

// The lists are compared in order, 15 letters and 11. Position names are case-sensitive: "left"
// gets an empty list, just like "Center".
TEST(KeyboardButtonLettersLookupTest, TheTwoButtonsSplitTheAlphabetAndTheCentreHasNone) {
    const auto left = KeyboardButtonLettersLookup::getButtonLetters("Left");
    const auto right = KeyboardButtonLettersLookup::getButtonLetters("Right");
    EXPECT_EQ(left, (std::vector<std::string>{"Q", "W", "E", "R", "T", "A", "S", "D", "F", "G", "Z", "X", "C",
                                              "V", "B"}));
    EXPECT_EQ(right, (std::vector<std::string>{"Y", "U", "I", "O", "P", "H", "J", "K", "L", "N", "M"}));
    EXPECT_TRUE(KeyboardButtonLettersLookup::getButtonLetters("Center").empty());
    EXPECT_TRUE(KeyboardButtonLettersLookup::getButtonLetters("left").empty());
    // Every letter of the keyboard belongs to exactly one button.
    for (auto letter : StringUtils::KEYBOARD_LETTERS) {
        SCOPED_TRACE(std::string(letter));
        // Adding both counts catches either mistake: 0 means no button has the letter, 2 means it
        // is listed twice.
        const auto owners =
            std::count(left.begin(), left.end(), letter) + std::count(right.begin(), right.end(), letter);
        EXPECT_EQ(owners, 1);
    }
}

TEST_F(KeyboardTest, KeysSendTheirCapitalOrTheSpaceBarAndNothingElseOnEveryDevice) {
    struct Case {
        int keyCode;
        const char* sent;  // empty: nothing
    };
    // The punctuation cases sit right beside the letter ranges: '@' (64) and '[' (91) enclose A to
    // Z, '`' (96) and '{' (123) enclose a to z, so an off-by-one range check fails. 'A' + 256 is
    // 321, which would turn into 65 and pass for an A if the code were cut to eight bits.
    const Case cases[] = {
        {'A', "alphaKeyPressed A"},
        {'Z', "alphaKeyPressed Z"},
        {'K', "alphaKeyPressed K"},
        {'a', "alphaKeyPressed A"},  // a lower-case character code counts as its capital
        {'z', "alphaKeyPressed Z"},
        {32, "spaceBarPressed"},
        {'0', ""},
        {'9', ""},
        {37, ""},
        {39, ""},
        {13, ""},
        {27, ""},
        {8, ""},
        {'@', ""},
        {'[', ""},
        {'`', ""},
        {'{', ""},
        {0, ""},
        {-1, ""},
        {300, ""},
        {'A' + 256, ""},
    };
    for (const auto& device : {DESKTOP, PHONE, TABLET}) {
        SCOPED_TRACE(device.name);
        useDevice(device);
        auto keyboard = makeKeyboard();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.keyCode);
            sent_.clear();
            press(c.keyCode);
            EXPECT_EQ(sent_, *c.sent ? Lines{c.sent} : Lines{});
        }
        // Without this the old keyboard would still be on the stage and could answer the next
        // device's keys as well, doubling the lines.
        view_->removeFromParent(true);
    }
}

TEST_F(KeyboardTest, ShiftedLettersStillSendTheCapital) {
    auto keyboard = makeKeyboard();
    // Both presses carry the same key code and differ only in character code, so the capital must
    // come from the key code.
    press('D', 'd');
    press('D', 'D');
    EXPECT_EQ(sent_, (Lines{"alphaKeyPressed D", "alphaKeyPressed D"}));
}

TEST_F(KeyboardTest, DesktopsShowAnInvisiblePictureAtTheBottomAndNoButtons) {
    auto keyboard = makeKeyboard();
    // Asserted rather than expected because the pointer is dereferenced below.
    ASSERT_NE(keyboard->keyboardDesktop(), nullptr);
    EXPECT_EQ(keyboard->leftButton(), nullptr);
    EXPECT_EQ(keyboard->rightButton(), nullptr);
    EXPECT_EQ(keyboard->buttonLayer()->numChildren(), 0);
    EXPECT_EQ(keyboard->mode(), "normal");
    auto* picture = keyboard->keyboardDesktop();
    EXPECT_DOUBLE_EQ(picture->alpha(), 0);
    EXPECT_GT(picture->width(), 100);
    // Centred across the stage, 20 points above its bottom edge.
    auto b = picture->getBounds(nullptr);
    EXPECT_NEAR(b.x + b.width / 2, 256, 0.5);
    EXPECT_NEAR(b.y + b.height, 384 - 20, 0.5);
    // Touching the picture (made visible) sends nothing.
    picture->setAlpha(1);
    touch(256, b.y + b.height / 2);
    EXPECT_EQ(sent_, Lines{});
}

TEST_F(KeyboardTest, PhonesAndTabletsShowTwoButtonsInTheBottomCornersWithOutwardArrows) {
    for (const auto& device : {PHONE, TABLET}) {
        SCOPED_TRACE(device.name);
        useDevice(device);
        auto keyboard = makeKeyboard();
        EXPECT_EQ(keyboard->keyboardDesktop(), nullptr);
        ASSERT_TRUE(keyboard->leftButton() && keyboard->rightButton());
        EXPECT_EQ(keyboard->leftButton()->position(), "Left");
        EXPECT_EQ(keyboard->rightButton()->position(), "Right");
        EXPECT_EQ(keyboard->buttonLayer()->numChildren(), 2);
        for (auto* button : {keyboard->leftButton(), keyboard->rightButton()}) {
            EXPECT_DOUBLE_EQ(button->alpha(), 1);
            EXPECT_TRUE(button->visible());
        }
        // These bounds include the shadow. Its offset adds 4 x cos(45 degrees), about 2.83, to the
        // 120 point disc, giving a width near 122.8. The insets are therefore measured to the
        // shadow's edge at the bottom (354) and on the right (482).
        auto left = keyboard->leftButton()->getBounds(nullptr);
        auto right = keyboard->rightButton()->getBounds(nullptr);
        // A disc of radius 60 with its shadow 4 points down and right, 30 points in from the corners.
        EXPECT_NEAR(left.width, 120 + 4 * std::cos(0.785), 1);
        EXPECT_NEAR(left.x, 30, 0.5);
        EXPECT_NEAR(left.y + left.height, 384 - 30, 0.5);
        EXPECT_NEAR(right.x + right.width, 512 - 30, 0.5);
        EXPECT_NEAR(right.y + right.height, 384 - 30, 0.5);
        // Each arrow sits on its disc; the left one is mirrored.
        for (auto* button : {keyboard->leftButton(), keyboard->rightButton()}) {
            auto arrow = button->arrowSprite()->getBounds(nullptr);
            auto disc = button->circle()->getBounds(nullptr);
            EXPECT_NEAR(arrow.x + arrow.width / 2, disc.x + disc.width / 2, 2);
            EXPECT_NEAR(arrow.y + arrow.height / 2, disc.y + disc.height / 2, 1);
        }
        // The mirroring is on the picture inside the arrow sprite, not on the sprite. That leaves
        // the sprite's own scale positive, so the press animation can run from 1 to 0.9 on both
        // sides alike.
        EXPECT_LT(keyboard->leftButton()->arrowSprite()->getChildAt(0)->scaleX(), 0);
        EXPECT_GT(keyboard->rightButton()->arrowSprite()->getChildAt(0)->scaleX(), 0);
        view_->removeFromParent(true);
    }
}

TEST_F(KeyboardTest, TouchingAButtonSendsItsLettersAndPressesItsArrow) {
    useDevice(PHONE);
    auto keyboard = makeKeyboard();
    const auto leftCentre = centreOf(*keyboard->leftButton()->circle());
    const auto rightCentre = centreOf(*keyboard->rightButton()->circle());
    touch(leftCentre.x, leftCentre.y);
    touch(rightCentre.x, rightCentre.y);
    // The arrow's own picture is part of the button too.
    const auto arrowCentre = centreOf(*keyboard->rightButton()->arrowSprite());
    touch(arrowCentre.x, arrowCentre.y);
    EXPECT_EQ(sent_,
              (Lines{"keyboardButtonPressed Left QWERTASDFGZXCVB", "keyboardButtonPressed Right YUIOPHJKLNM",
                     "keyboardButtonPressed Right YUIOPHJKLNM"}));

    // Only a touch's beginning counts; the stage around the buttons is not a button.
    sent_.clear();
    touch(leftCentre.x, leftCentre.y, platform::TouchPhase::Ended);
    touch(leftCentre.x, leftCentre.y, platform::TouchPhase::Moved);
    touch(256, 100);
    EXPECT_EQ(sent_, Lines{});

    // The press: the arrow shrinks to 0.9 in 0.1 s and comes back in 0.1 s, easing out.
    auto* arrow = keyboard->leftButton()->arrowSprite();
    // The touches above have already started press animations on this arrow. They are stopped and
    // the scale is put back to 1, so the timings below count from a single fresh touch.
    platform::TweenKit::killAll();
    arrow->setScale(1);
    touch(leftCentre.x, leftCentre.y);
    platform::Juggler::main().advanceTime(0.05);
    // Half of the 0.1 s has passed. Quadratic ease-out gives 1 - (1 - 0.5)^2 = 0.75 of the way, so
    // the scale is 1 - 0.075 = 0.925.
    EXPECT_NEAR(arrow->scaleX(), 1 - 0.1 * 0.75, 1e-6);
    EXPECT_NEAR(arrow->scaleY(), 1 - 0.1 * 0.75, 1e-6);
    platform::Juggler::main().advanceTime(0.05);
    EXPECT_NEAR(arrow->scaleX(), 0.9, 1e-6);
    platform::Juggler::main().advanceTime(0.05);
    // The way back follows the same curve from 0.9, so its halfway point is 0.975.
    EXPECT_NEAR(arrow->scaleX(), 0.9 + 0.1 * 0.75, 1e-6);
    // Slightly more than the remaining 0.05 s, so rounding in the summed steps can't leave the
    // animation just short of its end and the exact comparison with 1 holds.
    platform::Juggler::main().advanceTime(0.06);
    EXPECT_DOUBLE_EQ(arrow->scaleX(), 1);
}

TEST_F(KeyboardTest, DisabledItSendsNothingAndEnablingTwiceSendsOnce) {
    for (const auto& device : {DESKTOP, PHONE}) {
        SCOPED_TRACE(device.name);
        useDevice(device);
        auto keyboard = makeKeyboard();
        auto pressAll = [&] {
            press('S');
            press(32);
            if (keyboard->leftButton()) {
                auto c = centreOf(*keyboard->leftButton()->circle());
                touch(c.x, c.y);
            }
        };
        const Lines once = device.desktop ? Lines{"alphaKeyPressed S", "spaceBarPressed"}
                                          : Lines{"alphaKeyPressed S", "spaceBarPressed",
                                                  "keyboardButtonPressed Left QWERTASDFGZXCVB"};
        // Repeated calls must have no added effect. If the second enable registered the listeners
        // again, each press would be reported twice and the list would be double the expected one.
        keyboard->disable();
        pressAll();
        EXPECT_EQ(sent_, Lines{});
        keyboard->disable();
        keyboard->enable();
        keyboard->enable();
        pressAll();
        EXPECT_EQ(sent_, once);
        sent_.clear();
        // Disposed while this test still holds a pointer to it, so the silence that follows comes
        // from the disposal and not from the object having been freed.
        keyboard->dispose();
        pressAll();
        EXPECT_EQ(sent_, Lines{});
        view_->removeFromParent(true);
    }
}

TEST_F(KeyboardTest, AScreenTornDownByTheAnswerItSendsIsSafe) {
    for (const auto& device : {DESKTOP, PHONE}) {
        SCOPED_TRACE(device.name);
        useDevice(device);
        // The previous pass ends with one line in the list, which would spoil this pass's count.
        sent_.clear();
        auto keyboard = makeKeyboard();
        // Watches the keyboard without owning it. The button's centre has to be read before the
        // reset below, because afterwards the test has no pointer to ask.
        std::weak_ptr<Keyboard> weak = keyboard;
        const auto centre =
            keyboard->leftButton() ? centreOf(*keyboard->leftButton()->circle()) : platform::Point{0, 0};
        keyboard.reset();
        // The level ends inside the answer's handling: the whole screen goes.
        view_->addEventListener("update", [this](platform::Event&) { view_->removeFromParent(true); });
        if (device.desktop) {
            press('A');
        } else {
            touch(centre.x, centre.y);
        }
        EXPECT_EQ(sent_.size(), 1u);
        // The fixture's own pointer keeps the removed view alive, and the keyboard may live on
        // with it. Once it is dropped, an unexpired weak pointer would mean something else, such
        // as a leftover listener, still owns the keyboard.
        view_.reset();
        EXPECT_TRUE(weak.expired());
        // The stage outlives the keyboard, so a key handler left behind on it would add a second
        // line here.
        press('A');
        EXPECT_EQ(sent_.size(), 1u);
    }
}

/*
 * Checks text measuring and rendering, and the labels and buttons built on them. Control looks
 * come from the current theme, looked up by control kind and style name, while the content scale
 * factor sets how many pixels a point of text gets. Both are shared by the whole process, so the
 * fixture sets up and restores them around each test. Controls are changed first and then
 * validated, after which their size and format are read. Buttons are driven both directly and
 * through touch events, with a listener counting triggers.
 */
#include <gtest/gtest.h>

#include "platform/app/Environment.h"
#include "platform/events/TouchEvent.h"
#include "platform/text/TextField.h"
#include "platform/text/TextRenderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextButton.h"
#include "platform/ui/Theme.h"

using namespace platform;

namespace {

// Runs a test at a content scale factor and with a fresh theme, restoring both.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedFactor_ = Environment::current().contentScaleFactor;
        // An empty theme keeps looks registered by one test from reaching the next.
        Theme::setCurrent(std::make_shared<Theme>());
    }
    void TearDown() override {
        Environment::current().contentScaleFactor = savedFactor_;
        // Drops the test's theme, so its looks and any skins they hold are not kept alive past the
        // test.
        Theme::setCurrent(nullptr);
    }
    double savedFactor_ = 1;
};

}  // namespace

TEST_F(UiTest, MeasuredTextGrowsWithTextAndSizeAndStaysPutAcrossFactors) {
    TextFormat f{"DejaVu Sans", 20, 0};
    TextSize one = measureText("W", f, 1), three = measureText("WWW", f, 1);
    EXPECT_GT(one.width, 5);
    // The slack of 2 points leaves room for rounding and spacing between letters.
    EXPECT_NEAR(three.width, 3 * one.width, 2);
    EXPECT_GT(measureText("W", {"DejaVu Sans", 40, 0}, 1).width, 1.8 * one.width);

    TextSize empty = measureText("", f, 1);
    // Empty text has no width but keeps the height of a line, so a layout does not collapse when a
    // text is cleared.
    EXPECT_EQ(empty.width, 0);
    EXPECT_NEAR(empty.height, one.height, 0.5);

    // An unknown font name is drawn with the shipped font; the bold face is a face of its own, wider
    // and with more ink, on the same line height.
    EXPECT_DOUBLE_EQ(measureText("Hello", {"Nevis", 20, 0}, 1).width, measureText("Hello", f, 1).width);
    const TextFormat bold{platform::kBoldFont, 20, 0};
    EXPECT_GT(measureText("Hello", bold, 1).width, measureText("Hello", f, 1).width + 4);
    EXPECT_NEAR(measureText("Hello", bold, 1).height, measureText("Hello", f, 1).height, 1);
    const auto inkOf = [](const TexturePtr& tex) {
        long ink = 0;
        // Sums the alpha bytes, starting at offset 3 of each four-byte pixel. A null texture
        // counts as no ink.
        for (std::size_t i = 3; tex && i < tex->pixels().size(); i += 4) ink += tex->pixels()[i];
        return ink;
    };
    auto regularH = renderText("H", f, 2), boldH = renderText("H", bold, 2);
    // At least a quarter more ink is asked for; multiplying before dividing keeps the integer
    // arithmetic from rounding the factor down to 1.
    EXPECT_GT(inkOf(boldH), inkOf(regularH) * 5 / 4);

    for (int factor : {1, 2, 4}) {
        SCOPED_TRACE(factor);
        TextSize s = measureText("Accuracy: 83%", f, factor);
        // The factor changes the pixels and not the layout: a text 100 points wide should measure
        // about 100 at factor 4 too, while its texture is about 400 pixels wide.
        EXPECT_NEAR(s.width, measureText("Accuracy: 83%", f, 1).width, 3);  // points, not pixels
        auto tex = renderText("Accuracy: 83%", f, factor);
        ASSERT_TRUE(tex);
        EXPECT_DOUBLE_EQ(tex->scale(), factor);
        EXPECT_NEAR(tex->nativeWidth(), s.width * factor, 2);  // drawn at size x factor, so sharp
        tex->dispose();
    }
    // With nothing to draw there is no texture, so callers must be ready for null.
    EXPECT_FALSE(renderText("", f, 2));
}

TEST_F(UiTest, RenderedTextIsPremultipliedInItsColour) {
    auto tex = renderText("H", {"DejaVu Sans", 30, 0xFF0000}, 1);
    ASSERT_TRUE(tex);
    const auto& px = tex->pixels();
    int opaque = 0;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        EXPECT_LE(px[i], px[i + 3]);  // premultiplied: colour never above alpha
        // Pure red has no green, so soft edge pixels must have none either.
        EXPECT_EQ(px[i + 1], 0);
        if (px[i + 3] == 255) {
            ++opaque;
            EXPECT_EQ(px[i], 255);
        }
    }
    // Without this count, a blank or barely inked texture would pass the loop above.
    EXPECT_GT(opaque, 10);
    tex->dispose();
}

TEST_F(UiTest, LabelTakesItsStyleFromTheThemeAndIsCurrentAfterValidate) {
    auto theme = std::make_shared<Theme>();
    ControlLook large;
    large.text = {"Nevis", 40, 0xFFFFFF};
    theme->setLook(ControlKind::Label, "largeLabel", large);
    // Copies the large look, so just the size and colour set below differ.
    ControlLook red = large;
    red.text.fontSize = 10;
    red.text.color = 0xFF0000;
    theme->setLook(ControlKind::Label, "extraSmallLabelRed", red);
    Theme::setCurrent(theme);

    auto plain = make<Label>("Accuracy: 0%");
    auto big = make<Label>("Accuracy: 0%", "largeLabel");
    auto small = make<Label>("Accuracy: 0%", "extraSmallLabelRed");
    // Validating brings a label up to date with its text and look; sizes are read after it.
    for (auto& l : {plain, big, small}) l->validate();
    EXPECT_GT(big->width(), plain->width());
    // The two styled labels bracket the default one, so each style must have taken effect on its
    // own.
    EXPECT_LT(small->width(), plain->width());
    EXPECT_EQ(small->format().color, 0xFF0000u);
    EXPECT_DOUBLE_EQ(plain->format().fontSize, Theme::kitLabelLook().text.fontSize);

    double before = big->width();
    big->setText("Accuracy: 100%");
    big->validate();
    EXPECT_GT(big->width(), before);
    ASSERT_TRUE(big->textTexture());
    // The label's size must come from the new text's texture and not from the old one.
    EXPECT_NEAR(big->textTexture()->width(), big->width(), 1);

    // An unknown style falls back to the default look.
    auto unknown = make<Label>("x", "noSuchStyle");
    unknown->validate();
    EXPECT_DOUBLE_EQ(unknown->format().fontSize, Theme::kitLabelLook().text.fontSize);

    // A change of the theme's look shows at the next validate.
    large.text.fontSize = 60;
    theme->setLook(ControlKind::Label, "largeLabel", large);
    // Nothing was set on the label itself, so validate has to notice that the theme has changed.
    big->validate();
    EXPECT_DOUBLE_EQ(big->format().fontSize, 60);

    // Set before the label is made, so its text is rendered at two pixels to the point; TearDown
    // puts the old factor back.
    Environment::current().contentScaleFactor = 2;
    auto sharp = make<Label>("Start", "largeLabel");
    sharp->validate();
    EXPECT_DOUBLE_EQ(sharp->textTexture()->scale(), 2);
    for (auto& l : {plain, big, small, unknown, sharp}) l->dispose();
}

TEST_F(UiTest, ButtonTriggersOnlyWhenThePressEndsOnIt) {
    auto button = make<TextButton>("Start", "standardButton");
    int triggered = 0;
    button->addEventListener(EventType::TRIGGERED, [&](Event&) { ++triggered; });

    struct Step {
        const char* what;
        // A plain function pointer is enough, since the steps' lambdas capture nothing.
        void (*act)(TextButton&);
        int triggeredAfter;
        TextButtonState state;
    };
    // The steps share one button, so each starts in the state the last one left and their order
    // matters. The expected count is a running total: it reaches 1 at the first release inside and
    // must stay there.
    const Step steps[] = {
        {"press", [](TextButton& b) { b.press(); }, 0, TextButtonState::Down},
        {"release inside", [](TextButton& b) { b.release(true); }, 1, TextButtonState::Up},
        {"release without a press", [](TextButton& b) { b.release(true); }, 1, TextButtonState::Up},
        {"press again", [](TextButton& b) { b.press(); }, 1, TextButtonState::Down},
        {"release outside", [](TextButton& b) { b.release(false); }, 1, TextButtonState::Up},
        {"press then cancel",
         [](TextButton& b) {
             b.press();
             // Cancelling forgets the press, which the next step proves by releasing inside
             // without a trigger.
             b.cancel();
         },
         1, TextButtonState::Up},
        {"cancelled press released", [](TextButton& b) { b.release(true); }, 1, TextButtonState::Up},
        {"hover", [](TextButton& b) { b.setOver(true); }, 1, TextButtonState::Over},
        {"disable", [](TextButton& b) { b.setEnabled(false); }, 1, TextButtonState::Disabled},
        {"press while disabled",
         [](TextButton& b) {
             // A disabled button must ignore the press; otherwise this release would raise the
             // count to 2.
             b.press();
             b.release(true);
         },
         1, TextButtonState::Disabled},
    };
    for (const auto& s : steps) {
        s.act(*button);
        EXPECT_EQ(triggered, s.triggeredAfter) << s.what;
        EXPECT_EQ(button->state(), s.state) << s.what;
    }
    button->dispose();
}

TEST_F(UiTest, TouchesOnTheButtonDriveItsStates) {
    auto button = make<TextButton>("Play", "");
    int triggered = 0;
    button->addEventListener(EventType::TRIGGERED, [&](Event&) { ++triggered; });
    // Sends one touch straight to the button as its target, so no hit test on a stage is involved.
    // Whether the touch is on the button has to be judged from the global coordinates.
    auto touch = [&](TouchPhase phase, double x, double y) {
        Touch t;
        t.phase = phase;
        t.globalX = x;
        t.globalY = y;
        t.target = button;
        TouchEvent e({t});
        button->dispatchEvent(e);
    };
    touch(TouchPhase::Hover, 5, 5);
    EXPECT_EQ(button->state(), TextButtonState::Over);
    touch(TouchPhase::Began, 5, 5);
    EXPECT_EQ(button->state(), TextButtonState::Down);
    touch(TouchPhase::Moved, -40, 5);  // dragged off: shown up, still held
    EXPECT_EQ(button->state(), TextButtonState::Up);
    // Coming back without a new Began shows the button pressed again, because the hold outlived
    // the drag outside.
    touch(TouchPhase::Moved, 6, 5);
    EXPECT_EQ(button->state(), TextButtonState::Down);
    touch(TouchPhase::Ended, 6, 5);
    EXPECT_EQ(triggered, 1);
    touch(TouchPhase::Began, 5, 5);
    // This press began on the button but ended 40 points to its left, so the count stays at 1.
    touch(TouchPhase::Ended, -40, 5);
    EXPECT_EQ(triggered, 1);
    button->dispose();
}

TEST_F(UiTest, ButtonListenerMayDisposeTheButton) {
    // The holder has the test's one strong reference to the button, and the listener shares the
    // holder. Button, listener and holder thus form a cycle, which the reset inside the listener
    // breaks.
    auto holder = std::make_shared<std::shared_ptr<TextButton>>(make<TextButton>("Sell"));
    std::weak_ptr<TextButton> weak = *holder;
    (*holder)->addEventListener(EventType::TRIGGERED, [holder](Event&) {
        (*holder)->dispose();
        // Drops that strong reference while release is still on the call stack, so release must
        // not depend on its caller to keep the button alive.
        holder->reset();
    });
    // A raw pointer adds no reference; a shared one would keep the button alive and the check for
    // expiry would fail.
    TextButton* raw = holder->get();
    raw->press();
    raw->release(true);
    EXPECT_TRUE(weak.expired());
}

TEST_F(UiTest, ButtonSizeFollowsLabelAndLookAndItsFacesFollowItsState) {
    auto theme = std::make_shared<Theme>();
    // Starting from the kit's look leaves the font size as the one difference, so a narrower
    // button must come from its smaller text.
    ControlLook small = Theme::kitButtonLook();
    small.text.fontSize = 10;
    theme->setLook(ControlKind::Button, "smallButton", small);
    Theme::setCurrent(theme);

    auto standard = make<TextButton>("Upgrade");
    auto smaller = make<TextButton>("Upgrade", "smallButton");
    EXPECT_LT(smaller->width(), standard->width());
    double w = standard->width();
    standard->setLabel("Upgrade now");
    standard->validate();
    EXPECT_GT(standard->width(), w);
    EXPECT_GE(standard->height(), Theme::kitButtonLook().minHeight);
    // The hit must be the button itself and not its label or face, so touches reach the control
    // that handles them.
    EXPECT_EQ(standard->hitTest({2, 2}), standard.get());
    EXPECT_EQ(standard->hitTest({-1, 2}), nullptr);

    TexturePtr up = standard->currentSkin();
    standard->press();
    EXPECT_NE(standard->currentSkin(), up);
    standard->release(false);
    // Textures are compared by pointer: returning to the up state must give the same face object,
    // not a new one that looks alike.
    EXPECT_EQ(standard->currentSkin(), up);

    // The kit's paging buttons have faces without a label.
    for (const char* style : {"default-forward-button", "default-back-button"}) {
        auto paging = make<TextButton>("", style);
        EXPECT_TRUE(paging->currentSkin()) << style;
        // With no label to give it width, the button must get its size from its face or look.
        EXPECT_GE(paging->width(), 30) << style;
        paging->dispose();
    }
    standard->dispose();
    smaller->dispose();
}

TEST_F(UiTest, ImageButtonsShowTheirPicturesPerState) {
    // Makes an opaque white picture, 10 pixels high; the widths 20, 21 and 22 tell the states'
    // pictures apart.
    auto pic = [](int w) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * 10 * 4, 255);
        return Texture::fromPixels(std::move(px), w, 10);
    };
    auto up = pic(20), down = pic(21), over = pic(22);
    auto share = make<TextButton>();
    // One picture may serve several states, and the button takes its size from it.
    share->setSkins(up, up, up);
    share->validate();
    EXPECT_DOUBLE_EQ(share->width(), 20);
    EXPECT_DOUBLE_EQ(share->height(), 10);

    auto three = make<TextButton>();
    three->setSkins(up, down, over);
    three->validate();
    three->setOver(true);
    EXPECT_EQ(three->currentSkin(), over);
    // The pointer is still over the button, so this shows that the pressed face wins over the
    // hover one.
    three->press();
    EXPECT_EQ(three->currentSkin(), down);

    auto theme = std::make_shared<Theme>();
    ControlLook skinned;
    skinned.upSkin = up;
    skinned.downSkin = down;
    theme->setLook(ControlKind::Button, "customForwardButton", skinned);
    Theme::setCurrent(theme);
    // Skins can come from the theme as well as from setSkins; here the face is read without a call
    // to validate.
    auto styled = make<TextButton>("", "customForwardButton");
    EXPECT_EQ(styled->currentSkin(), up);
    styled->press();
    EXPECT_EQ(styled->currentSkin(), down);
    for (auto& b : {share, three, styled}) b->dispose();
    // The same picture was shared by three buttons, so a button that disposed its skin would spoil
    // it for the others.
    EXPECT_FALSE(up->isDisposed());  // pictures belong to whoever gave them
}

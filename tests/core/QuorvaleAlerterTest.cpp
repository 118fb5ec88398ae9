/*
 * Checks what the alert layer shows and hides for different kinds of alert, in the framework's
 * Alerter and in the game's QuorvaleAlerter. Exposed opens the inner parts to the tests, alert
 * builds the record passed to show, and press plays a full tap on the button. The fixture fixes
 * the scale factor and the theme, so positions can be worked out by hand from the stage size.
 * Several tests send one layer a series of alerts, so anything left over from the previous alert
 * would be noticed.
 */
#include <gtest/gtest.h>

#include "core/QuorvaleAlerter.h"
#include "core/QuorvaleTheme.h"
#include "platform/app/Environment.h"
#include "platform/display/Quad.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextButton.h"

namespace {

// Opens up the layer's parts; `Base` picks the framework's layer or the game's.
template <class Base>
class Exposed : public Base {
public:
    // The base is a template parameter, so its members are found only through this->; a bare
    // _overlay would not compile.
    platform::Sprite& overlay() const { return *this->_overlay; }
    platform::Sprite& panel() const { return *this->_messageBackground; }
    platform::Label& label() const { return *this->_messageText; }
    platform::TextButton& button() const { return *this->_button; }
    const std::vector<platform::TexturePtr>& queue() const { return this->_textureDisposalQueue; }
};
using TestAlerter = Exposed<Alerter>;
using TestQuorvaleAlerter = Exposed<QuorvaleAlerter>;

// The defaults leave the callback empty, so a test that passes none also covers a press with
// nothing to call.
std::shared_ptr<OrvaneAlertVO> alert(const std::string& kind, const std::string& message = "",
                                     const std::string& buttonText = "", OrvaneCallback callback = {}) {
    auto vo = std::make_shared<OrvaneAlertVO>();
    vo->type = "alert";
    vo->alertType = kind;
    vo->message = message;
    vo->buttonText = buttonText;
    vo->callback = std::move(callback);
    return vo;
}

// Centre of an object in the layer's space.
platform::Point centreOf(const platform::DisplayObject& object, const platform::DisplayObject* space) {
    // Bounds are taken in the given space, so the offsets and scales of parents in between are
    // counted.
    auto b = object.getBounds(space);
    return {b.x + b.width / 2, b.y + b.height / 2};
}

// The true passed to release means that the press ended on the button; a test below passes false
// for one that did not.
void press(platform::TextButton& button) {
    button.press();
    button.release(true);
}

// The 512 by 384 design stage (no stage is made), at factor 2, in the game's theme.
class AlerterTest : public ::testing::Test {
protected:
    // The scale factor and the theme are shared by the whole process, so both are saved before
    // they are changed and put back in TearDown, even when a test fails.
    void SetUp() override {
        savedFactor_ = platform::Environment::current().contentScaleFactor;
        platform::Environment::current().contentScaleFactor = 2;
        savedTheme_ = platform::Theme::current();
        platform::Theme::setCurrent(std::make_shared<QuorvaleTheme>());
    }
    void TearDown() override {
        platform::Theme::setCurrent(savedTheme_);
        platform::Environment::current().contentScaleFactor = savedFactor_;
    }

private:
    double savedFactor_ = 1;
    std::shared_ptr<platform::Theme> savedTheme_;
};

}  // namespace

TEST_F(AlerterTest, BuildsHiddenPartsInOrder) {
    auto layer = platform::make<TestAlerter>();
    // Asserted first, since the lines below fetch children 0 to 3. The order is also the drawing
    // order: the overlay lies at the back and the button in front.
    ASSERT_EQ(layer->numChildren(), 4);
    EXPECT_EQ(layer->getChildAt(0), &layer->overlay());
    EXPECT_EQ(layer->getChildAt(1), &layer->panel());
    EXPECT_EQ(layer->getChildAt(2), &layer->label());
    EXPECT_EQ(layer->getChildAt(3), &layer->button());
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(layer->getChildAt(i)->visible()) << i;

    // The overlay: black, half transparent, the whole stage, no touches.
    EXPECT_DOUBLE_EQ(layer->overlay().alpha(), 0.5);
    EXPECT_DOUBLE_EQ(layer->overlay().width(), 512);
    EXPECT_DOUBLE_EQ(layer->overlay().height(), 384);
    EXPECT_EQ(dynamic_cast<platform::Quad*>(layer->overlay().getChildAt(0))->color(), 0x000000u);
    EXPECT_FALSE(layer->overlay().touchable());
    // The panel: half the stage, centred; its texture is the layer's to release.
    EXPECT_DOUBLE_EQ(layer->panel().width(), 256);
    EXPECT_DOUBLE_EQ(layer->panel().height(), 192);
    // Half of what the panel leaves free: (512 - 256) / 2 = 128 across and (384 - 192) / 2 = 96
    // down.
    EXPECT_DOUBLE_EQ(layer->panel().x(), 128);
    EXPECT_DOUBLE_EQ(layer->panel().y(), 96);
    EXPECT_FALSE(layer->panel().touchable());
    EXPECT_EQ(layer->queue().size(), 1u);
    EXPECT_EQ(layer->label().text(), "Alert Text");
    EXPECT_FALSE(layer->label().touchable());
    EXPECT_EQ(layer->label().styleName(), "");
    // The button: the kit's default style, bottom centre of the panel 10 points up, with its drop shadow.
    EXPECT_EQ(layer->button().label(), "alert");
    EXPECT_EQ(layer->button().styleName(), "");
    EXPECT_TRUE(layer->button().touchable());
    EXPECT_NEAR(centreOf(layer->button(), layer.get()).x, 256, 1e-9);
    // The panel's lower edge is at 96 + 192 = 288, so the button has to end at 278.
    EXPECT_NEAR(layer->button().y() + layer->button().height(), 96 + 192 - 10, 1e-9);
    auto shadow = std::dynamic_pointer_cast<platform::DropShadowFilter>(layer->button().filter());
    ASSERT_TRUE(shadow);
    EXPECT_DOUBLE_EQ(shadow->distance, 3);
    EXPECT_DOUBLE_EQ(shadow->angle, 0.785);
    EXPECT_EQ(shadow->color, 0x000000u);
    EXPECT_DOUBLE_EQ(shadow->alpha, 0.35);
    EXPECT_DOUBLE_EQ(shadow->blur, 0);
    EXPECT_DOUBLE_EQ(shadow->resolution, 0.5);

    // A reference of the test's own keeps the texture object alive, so its state can be read after
    // the layer is disposed.
    auto panelTexture = layer->queue()[0];
    layer->dispose();
    EXPECT_TRUE(panelTexture->isDisposed());
}

TEST_F(AlerterTest, FrameworkMessageShowsOverlayPanelAndTheCentredText) {
    auto layer = platform::make<TestAlerter>();
    layer->show(alert(AlertType::MESSAGE, "Loading..."));
    EXPECT_TRUE(layer->overlay().visible());
    EXPECT_TRUE(layer->panel().visible());
    EXPECT_TRUE(layer->label().visible());
    // A plain message shows every part but the button; the game's layer, tested next, also leaves
    // out the overlay and the panel.
    EXPECT_FALSE(layer->button().visible());
    EXPECT_EQ(layer->label().text(), "Loading...");
    auto c = centreOf(layer->label(), layer.get());
    EXPECT_NEAR(c.x, 256, 0.5);
    EXPECT_NEAR(c.y, 192, 0.5);
}

TEST_F(AlerterTest, GameMessageShowsTheTextAloneThenAButtonAlertDimsAndCentresTheButton) {
    auto layer = platform::make<TestQuorvaleAlerter>();
    layer->show(alert(AlertType::MESSAGE, "Loading..."));
    EXPECT_TRUE(layer->label().visible());
    EXPECT_FALSE(layer->overlay().visible());
    EXPECT_FALSE(layer->panel().visible());
    EXPECT_FALSE(layer->button().visible());
    // Kept to prove that the second text really is wider; otherwise a label that was never centred
    // again could pass.
    const double firstWidth = layer->label().width();
    auto c = centreOf(layer->label(), layer.get());
    EXPECT_NEAR(c.x, 256, 0.5);
    EXPECT_NEAR(c.y, 192, 0.5);
    // A longer text is centred again.
    layer->show(alert(AlertType::MESSAGE, "Loading the garden..."));
    EXPECT_GT(layer->label().width(), firstWidth);
    EXPECT_NEAR(centreOf(layer->label(), layer.get()).x, 256, 0.5);

    layer->show(alert(AlertType::BUTTON, "", "Start!", [](const std::vector<std::any>&) {}));
    // The same layer showed a message just before, so this also proves that the old text is taken
    // down.
    EXPECT_FALSE(layer->label().visible());
    EXPECT_FALSE(layer->panel().visible());
    EXPECT_TRUE(layer->overlay().visible());
    EXPECT_DOUBLE_EQ(layer->overlay().alpha(), 0.5);
    EXPECT_TRUE(layer->button().visible());
    EXPECT_EQ(layer->button().label(), "Start!");
    auto b = centreOf(layer->button(), layer.get());
    EXPECT_NEAR(b.x, 256, 1e-9);
    // The button sits at the middle of the stage, not near the foot of the panel where it is
    // built.
    EXPECT_NEAR(b.y, 192, 1e-9);
}

TEST_F(AlerterTest, PressingTheButtonRunsTheCallbackOnceAndHidesEverything) {
    auto layer = platform::make<TestQuorvaleAlerter>();
    auto notices = platform::make<platform::EventDispatcher>();
    int heard = 0;
    notices->addEventListener("startGame", [&](platform::Event&) { ++heard; });
    // Starts with one element, so finding it empty later proves that the callback ran and was
    // given no arguments.
    std::vector<std::any> received{1};
    layer->show(alert(AlertType::MESSAGE, "Loading..."));
    layer->show(alert(AlertType::BUTTON, "", "Start!", [&](const std::vector<std::any>& args) {
        received = args;
        notices->dispatchEventWith("startGame");
    }));
    press(layer->button());
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(received.empty());
    // The callback and the hiding belong to the same press: the layer is already empty when
    // release returns.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(layer->getChildAt(i)->visible()) << i;
    // A press that does not end on the button does nothing.
    layer->show(alert(AlertType::BUTTON, "", "Again"));
    layer->button().press();
    layer->button().release(false);
    EXPECT_TRUE(layer->button().visible());
    // Without a callback the press only hides the layer.
    press(layer->button());
    EXPECT_FALSE(layer->button().visible());
    EXPECT_FALSE(layer->overlay().visible());
    // Still 1 after the second alert's press, so the first alert's callback was not carried over
    // to an alert that has none.
    EXPECT_EQ(heard, 1);
}

TEST_F(AlerterTest, OtherKindsShowNothingAndTouchesPassBesideTheButton) {
    auto layer = platform::make<TestQuorvaleAlerter>();
    layer->show(alert("toast", "hello"));
    // A null record has to be accepted and, like an unknown kind, leave all four parts hidden.
    layer->show(nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(layer->getChildAt(i)->visible()) << i;

    layer->show(alert(AlertType::BUTTON, "", "Start!"));
    EXPECT_EQ(layer->hitTest({10, 10}), nullptr);  // the overlay dims but lets the scene be touched
    // The hit has to be the button itself, not one of its inner parts. Its centre is the middle of
    // the stage, well away from the point tried above.
    EXPECT_EQ(layer->hitTest(centreOf(layer->button(), layer.get())), &layer->button());
}

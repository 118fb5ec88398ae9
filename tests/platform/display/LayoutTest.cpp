#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/app/Environment.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/support/GLTestSupport.h"
#include "platform/text/TextField.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextButton.h"
#include "platform/ui/Theme.h"
#include "support/Snapshot.h"

using namespace platform;

namespace {

class LayoutTest : public gltest::PainterFixture {
protected:
    // The object drawn on its own into a fresh target, as a snapshot or a flatten cache draws.
    testsupport::RgbaImage drawn(DisplayObject& object) {
        return testsupport::snapshot(object, {120, 40, 2, 0x000000, 1});
    }
};

ControlLook labelLook(double size, std::uint32_t color) {
    ControlLook look;
    look.text = {kRegularFont, size, color};
    return look;
}

// A quad whose render changes a label's text: the kind of drawing that changes something.
class Meddler : public Quad {
public:
    explicit Meddler(std::shared_ptr<Label> label) : Quad(4, 4), label_(std::move(label)) {}
    void render(Painter& painter) override {
        label_->setText(label_->text() + "!");
        Quad::render(painter);
    }

private:
    std::shared_ptr<Label> label_;
};

}  // namespace

// A change to what a text or a control shows is laid out when the next drawing
// starts, so that it shows in that drawing, as it did when drawing laid
// objects out; the drawing itself lays out nothing, and drawing again draws
// the same pixels.
TEST_F(LayoutTest, ChangesShowInTheNextDrawingWhichLaysOutNothing) {
    auto theme = std::make_shared<Theme>();
    theme->setLook(ControlKind::Label, "title", labelLook(14, 0xFFFFFF));
    ControlLook button = Theme::kitButtonLook();
    button.downTextColor = 0xFF0000;
    theme->setLook(ControlKind::Button, "warm", button);
    Theme::setCurrent(theme);

    struct Case {
        const char* what;
        std::function<DisplayObjectPtr()> make;
        std::function<void(DisplayObject&)> change;
    };
    auto field = [] { return make<TextField>(110, 30, "Flow", TextFormat{kRegularFont, 14, 0xFFFFFF}); };
    auto asField = [](DisplayObject& o) -> TextField& { return static_cast<TextField&>(o); };
    auto asButton = [](DisplayObject& o) -> TextButton& { return static_cast<TextButton&>(o); };
    const Case cases[] = {
        {"a field's text", field, [&](DisplayObject& o) { asField(o).setText("Flow 12"); }},
        {"a field's colour", field, [&](DisplayObject& o) { asField(o).setColor(0x00FF00); }},
        {"a field's alignment", field, [&](DisplayObject& o) { asField(o).setHAlign(HAlign::Left); }},
        {"a field's box", field, [&](DisplayObject& o) { asField(o).setBoxSize(60, 30); }},
        {"the content scale", field, [](DisplayObject&) { Environment::current().contentScaleFactor = 2; }},
        {"a label's text", [] { return make<Label>("Streak", "title"); },
         [&](DisplayObject& o) { asField(o).setText("Streak 4"); }},
        {"the theme's look of a label", [] { return make<Label>("Streak", "title"); },
         [&](DisplayObject&) { theme->setLook(ControlKind::Label, "title", labelLook(18, 0xFFFF00)); }},
        {"a button's label", [] { return make<TextButton>("Go", "warm"); },
         [&](DisplayObject& o) { asButton(o).setLabel("Go on"); }},
        {"a pressed button", [] { return make<TextButton>("Go", "warm"); },
         [&](DisplayObject& o) { asButton(o).press(); }},
        {"a hovered button", [] { return make<TextButton>("Go", "warm"); },
         [&](DisplayObject& o) { asButton(o).setOver(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Environment::current().contentScaleFactor = 1;
        theme->setLook(ControlKind::Label, "title", labelLook(14, 0xFFFFFF));

        DisplayObjectPtr shown = c.make();
        const testsupport::RgbaImage before = drawn(*shown);
        c.change(*shown);
        const int changesBefore = DisplayObject::layoutChangesWhileDrawing();
        const testsupport::RgbaImage after = drawn(*shown);
        EXPECT_FALSE(shown->needsLayout());
        const testsupport::RgbaImage again = drawn(*shown);
        EXPECT_EQ(DisplayObject::layoutChangesWhileDrawing(), changesBefore) << "drawing laid something out";

        // What an object made after the change shows.
        DisplayObjectPtr fresh = c.make();
        c.change(*fresh);
        const testsupport::RgbaImage expected = drawn(*fresh);
        EXPECT_GT(testsupport::largestDifference(before, after), 8) << "the change does not show";
        EXPECT_EQ(testsupport::largestDifference(after, expected), 0);
        EXPECT_EQ(testsupport::largestDifference(after, again), 0);
        shown->dispose();
        fresh->dispose();
    }
}

// A frame lays out what changed before it draws, whatever lies between the
// change and the frame; objects gone by then are not reached.
TEST_F(LayoutTest, AFrameLaysOutEveryWaitingObjectAndNoneThatIsGone) {
    Stage stage(gltest::kSize, gltest::kSize, gltest::kBackground);
    std::vector<std::shared_ptr<Label>> labels;
    for (int i = 0; i < 300; ++i) {
        labels.push_back(make<Label>("#" + std::to_string(i)));
        stage.addChild(labels.back());
    }
    render(stage);
    for (auto& label : labels) label->setText(label->text() + "+");
    // Some are measured between frames (laid out one by one), some leave for good.
    for (std::size_t i = 0; i < labels.size(); i += 2) labels[i]->validate();
    for (std::size_t i = 0; i < labels.size(); i += 3) labels[i]->removeFromParent(true);
    for (std::size_t i = 1; i < labels.size(); i += 3) {
        labels[i]->removeFromParent();
        labels[i].reset();
    }
    render(stage);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (!labels[i]) continue;
        SCOPED_TRACE(i);
        EXPECT_FALSE(labels[i]->needsLayout());
        if (labels[i]->isDisposed()) {
            EXPECT_FALSE(labels[i]->textTexture());
        } else {
            ASSERT_TRUE(labels[i]->textTexture());
            EXPECT_NEAR(labels[i]->textTexture()->width(), labels[i]->textBounds().width, 1);
        }
    }
}

// A render that changes a layout is caught: debug builds stop at it, others count it.
TEST_F(LayoutTest, ALayoutAskedForWhileDrawingIsCaught) {
    auto label = make<Label>("Go");
    Stage stage(gltest::kSize, gltest::kSize, gltest::kBackground);
    stage.addChild(make<Meddler>(label));
#ifdef NDEBUG
    const int before = DisplayObject::layoutChangesWhileDrawing();
    render(stage);
    EXPECT_EQ(DisplayObject::layoutChangesWhileDrawing(), before + 1);
    EXPECT_TRUE(label->needsLayout()) << "asked for while drawing, laid out at the next settle";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(render(stage), "asks for a layout while a tree draws");
#endif
}

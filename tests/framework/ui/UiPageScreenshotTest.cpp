/*
 * Draws one large page of backdrops, baked shapes, labels, buttons and alerts at two pixels per
 * point, saves it as an image and checks a few pixels whose colours are known. buildPage lays the
 * page out in rows with fixed point coordinates, and the test repeats those coordinates when it
 * samples, so moving an item means moving its check. The scale factor and the theme are shared
 * state: both are set before the page is built and put back after it is disposed. Some textures
 * are handed back separately in a list, and the test disposes them itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/QuorvaleAlerter.h"
#include "core/QuorvaleTheme.h"
#include "framework/ui/Backgrounder.h"
#include "framework/utils/DisplayObjectUtils.h"
#include "framework/utils/ImageUtils.h"
#include "platform/app/Environment.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite3D.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/support/GLTestSupport.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextButton.h"
#include "support/Snapshot.h"

using platform::make;

namespace {

constexpr double PI = std::numbers::pi;
// The page size is in points; with a factor of 2 the snapshot is 1880 x 1320 pixels.
constexpr int PAGE_W = 940, PAGE_H = 660, FACTOR = 2;

// Returns the same object with its own type, so a new item can be placed and added in one
// expression.
template <class T>
std::shared_ptr<T> at(std::shared_ptr<T> object, double x, double y) {
    object->setPosition(x, y);
    return object;
}

// Only shows the texture. Whoever made it must keep it and dispose it, which is why callers here
// pass textures held in keep.
std::shared_ptr<platform::Sprite> imageSprite(const platform::TexturePtr& texture) {
    auto sprite = make<platform::Sprite>();
    sprite->addChild(make<platform::Image>(texture));
    return sprite;
}

void addCaption(platform::Sprite& page, const std::string& text, double x, double y) {
    auto caption = make<platform::TextField>(0, 0, text, platform::TextFormat{"DejaVu Sans", 8, 0x68685C});
    // The field is created 0 x 0, so without auto-sizing it would have no room for the text.
    caption->setAutoSize(true);
    caption->setHAlign(platform::HAlign::Left);
    caption->setPosition(x, y);
    page.addChild(caption);
}

// Everything the page shows; `keep` collects textures made outside a disposal queue.
std::shared_ptr<platform::Sprite> buildPage(std::vector<platform::TexturePtr>& keep) {
    auto page = make<platform::Sprite>();
    page->addChild(make<platform::Quad>(PAGE_W, PAGE_H, 0xFFFEF3));

    // Row 1: every backdrop preset, each a 512 x 384 stage shown at a quarter.
    struct Preset {
        std::uint32_t color;
        const char* mode;
    };
    const Preset presets[] = {{0xFFFFFF, VignetteMode::NONE},     {0x9FEECA, VignetteMode::SUBTLE},
                              {0xFFFEF3, VignetteMode::STANDARD}, {0xD05E7E, VignetteMode::THEATER},
                              {0xFCF49A, VignetteMode::DARK},     {0x356878, VignetteMode::BRIGHT}};
    // A quarter of 512 x 384 is 128 x 96, so a step of 132 leaves gaps of 4 points, and the
    // captions at 108 sit just below the bottom edge at 106.
    for (int i = 0; i < 6; ++i) {
        auto bg = make<Backgrounder>(presets[i].color, presets[i].mode);
        bg->setScaleX(0.25);
        bg->setScaleY(0.25);
        page->addChild(at(bg, 10 + i * 132, 10));
        addCaption(*page, presets[i].mode, 10 + i * 132, 108);
    }

    // Row 2: the baked builders.
    const double y2 = 130;
    page->addChild(at(DisplayObjectUtils::createCircle(20, 0x000000, true, 3), 10, y2));
    page->addChild(at(DisplayObjectUtils::createCircle(20, -1, true, 2, 0x14263B), 60, y2));
    page->addChild(
        at(DisplayObjectUtils::createCircleWithDropShadow(24, 0xF7F8DB, 0x000000, 4, 0.785, 0.5, false), 110,
           y2));
    page->addChild(at(DisplayObjectUtils::createRoundedRectangle(90, 50, 0x333333, 20, 20, false), 175, y2));
    page->addChild(
        at(DisplayObjectUtils::createRoundedRectangle(90, 50, 0xFFFBCC, 20, 20, true, 2, 0xFF9748), 275, y2));
    page->addChild(
        at(DisplayObjectUtils::createRoundedRectangleWithDropShadow(40, 60, 0xDE9F9A, 0x68685C, 20, 20, 5),
           380, y2));
    page->addChild(at(DisplayObjectUtils::createDashedLine(120, 6, 0xCF5D7D, 10), 440, y2 + 10));
    page->addChild(at(DisplayObjectUtils::createDashedLine(120, 2, 0x14263B, 24), 440, y2 + 30));
    // Passing keep on collects the textures made for the ellipse, so the test can dispose them
    // after the page.
    auto ring = DisplayObjectUtils::createDottedEllipse(32, 32, 28, 2.5, 0x5BB68F, DisplayObjectUtils::NaN,
                                                        0.5, &keep);
    page->addChild(at(ring, 620, y2 + 35));
    auto dots = DisplayObjectUtils::createDottedEllipse(50, 25, 20, 3, 0xFF9748, DisplayObjectUtils::NaN,
                                                        DisplayObjectUtils::NaN, &keep);
    page->addChild(at(dots, 725, y2 + 35));

    // Row 3: vector drawings baked by hand, as the screens do.
    const double y3 = 215;
    auto orbit = DisplayObjectUtils::createVectorEllipse(0, 0, 120, 70, 0x14263B, 5, 60, 0);
    page->addChild(at(DisplayObjectUtils::getSpriteFromVectorShape(*orbit), 10, y3));
    auto orb = DisplayObjectUtils::createVectorEllipse(0, 0, 40, 40, 0xFF9748, 3, DisplayObjectUtils::NaN,
                                                       DisplayObjectUtils::NaN, 0xFCF49A);
    page->addChild(at(DisplayObjectUtils::getSpriteFromVectorShape(*orb), 145, y3 + 10));
    // The polygon and card sizes below are multiplied by the factor before they are passed in: 60
    // x 70 becomes 120 x 140 and a border of 2 becomes 4. The ellipse and gradient circle calls
    // pass plain sizes.
    const double s = FACTOR;
    auto petalOutline = DisplayObjectUtils::createVectorPolygon(5, 60 * s, 70 * s, 0, 0x14263B, 2 * s, false,
                                                                std::nullopt, true);
    auto petalFill = DisplayObjectUtils::createVectorGradientPolygon(5, 60 * s, 70 * s, 0,
                                                                     {0xCF5D7D, 0xF0B8C6}, false, true);
    // A local container used only as the source for baking. The fill goes in before the outline,
    // so the outline is drawn over the fill's edge.
    platform::VectorContainer petal;
    petal.addChild(petalFill);
    petal.addChild(petalOutline);
    page->addChild(at(DisplayObjectUtils::getSpriteFromVectorShape(petal), 205, y3));
    auto bird = DisplayObjectUtils::createVectorPolygon(22, 30 * s, 30 * s, -PI / 2, 0x356878, 3 * s, false,
                                                        0x9FEECA);
    page->addChild(at(DisplayObjectUtils::getSpriteFromVectorShape(*bird), 290, y3 + 10));
    auto ray =
        DisplayObjectUtils::createVectorPolygon(3, 80 * s, 24 * s, PI / 2, 0xCC6600, 1 * s, false, 0xFF9748);
    page->addChild(at(DisplayObjectUtils::getSpriteFromVectorShape(*ray), 340, y3 + 20));
    auto cornea = DisplayObjectUtils::createVectorGradientCircle(
        35, {0xFFFFFF, 0x000000}, {1, 1}, {1, 90}, platform::GradientType::Radial,
        platform::SpreadMethod::Pad, true, std::nullopt, 0.5);
    // The next line must use keep.back() before anything else is pushed, or the sprite would show
    // another texture.
    keep.push_back(DisplayObjectUtils::getTextureFromVectorShape(*cornea));
    page->addChild(at(imageSprite(keep.back()), 435, y3));
    auto iris = DisplayObjectUtils::createVectorGradientCircle(30, {0xD5320C, 0x000000}, {1, 1}, {22, 255},
                                                               platform::GradientType::Radial);
    keep.push_back(DisplayObjectUtils::getTextureFromVectorShape(*iris));
    page->addChild(at(imageSprite(keep.back()), 515, y3 + 5));
    // A drawn sprite baked through a render texture, and a shape in a tilted 3D sprite.
    auto star = DisplayObjectUtils::createCircle(20, 0xFFFF33, false);
    keep.push_back(DisplayObjectUtils::getTextureFromSprite(*star));
    page->addChild(at(imageSprite(keep.back()), 590, y3 + 15));
    platform::VectorShape card;
    card.beginFill(0x5BB68F);
    card.drawRoundRect(0, 0, 70 * s, 60 * s, 20, 20);
    card.endFill();
    auto tilted = DisplayObjectUtils::getSprite3DFromVectorShape(card);
    tilted->setRotationY(0.6);
    page->addChild(at(tilted, 660, y3 + 5));

    // Row 4: every label style, dark ones on cream, light ones on the navy strip.
    const double y4 = 305;
    struct Style {
        const char* name;
        const char* text;
    };
    const Style darkLabels[] = {{"largeLabel", "8"},
                                {"mediumLabel", "$120"},
                                {"extraSmallLabel", "Accuracy: 83%"},
                                {"extraSmallLabelRed", "Accuracy: 41%"},
                                {"extraLargeLabel", "Q"}};
    double x = 10;
    for (const auto& style : darkLabels) {
        auto label = make<platform::Label>(style.text, style.name);
        // Validated first because the position uses the label's height and the next x uses its
        // width.
        label->validate();
        // Subtracting the height lines up the bottoms of labels of different sizes at y = 347,
        // just above the captions at 351.
        page->addChild(at(label, x, y4 + 42 - label->height()));
        addCaption(*page, style.name, x, y4 + 46);
        // Counts a narrow label as 70 points wide, which leaves room for the style name under it.
        x += std::max(label->width(), 70.0) + 20;
    }
    const double y5 = 370;
    // Added before the light labels so that it lies behind them; it spans y = 370 to 450.
    page->addChild(at(make<platform::Quad>(PAGE_W, 80, 0x14263B), 0, y5));
    const Style lightLabels[] = {{"extraLargeLabelLightText", "97%"},
                                 {"xxLargeLabelLightLightText", "Perfect Flow!"},
                                 {"", "Loading..."}};
    x = 10;
    for (const auto& style : lightLabels) {
        auto label = make<platform::Label>(style.text, style.name);
        label->validate();
        page->addChild(at(label, x, y5 + 60 - label->height()));
        // An empty name tests as false here, so such a style gets a readable caption instead of a
        // blank one.
        addCaption(*page, *style.name ? style.name : "default label", x, y5 + 64);
        x += label->width() + 30;
    }

    // Row 5: every button style; the screens give the big ones a drop shadow.
    const double y6 = 470;
    const Style buttons[] = {{"standardButton", "Start"}, {"", "Start!"},
                             {"smallButton", "Buy"},      {"customForwardButton", ""},
                             {"customBackButton", ""},    {"default-forward-button", ""},
                             {"default-back-button", ""}};
    x = 10;
    for (const auto& style : buttons) {
        auto button = make<platform::TextButton>(style.text, style.name);
        button->validate();
        // The name is turned into a std::string because comparing two char pointers with == would
        // compare addresses, not text.
        if (std::string(style.name) == "standardButton" || !*style.name) {
            button->setFilter(std::make_shared<platform::DropShadowFilter>(3, 0.785, 0x000000, 0.35, 0, 0.5));
        }
        page->addChild(at(button, x, y6));
        addCaption(*page, *style.name ? style.name : "default button", x, y6 + 48);
        // Estimates the caption at 5.2 points per character: the 22 characters of
        // default-forward-button give 114.4. The wider of button and caption then sets the step,
        // so neighbouring captions keep apart.
        const double captionWidth =
            style.name[0] ? 5.2 * static_cast<double>(std::string(style.name).size()) : 60.0;
        x += std::max(button->width(), captionWidth) + 18;
    }
    auto pressed = make<platform::TextButton>("Next", "standardButton");
    // Nothing releases the button afterwards, so the snapshot shows it held down.
    pressed->press();
    page->addChild(at(pressed, x, y6));
    addCaption(*page, "standardButton, down", x, y6 + 48);

    // Row 6: the game's alert layer in its two kinds, each on a quarter-size stage.
    const double y7 = 540;
    // The first pass builds the message alert, the second the button alert. Each stage is laid out
    // at 512 x 384 and then scaled as a whole, so the alert and its backdrop shrink together.
    for (int i = 0; i < 2; ++i) {
        auto stage = make<platform::Sprite>();
        stage->addChild(make<Backgrounder>(0xFCF49A, VignetteMode::SUBTLE));
        auto alerter = make<QuorvaleAlerter>();
        auto vo = std::make_shared<OrvaneAlertVO>();
        vo->alertType = i == 0 ? AlertType::MESSAGE : AlertType::BUTTON;
        vo->message = "Loading...";
        vo->buttonText = "Start!";
        alerter->show(vo);
        if (i == 0) {
            // Goes in after the backdrop and before the alerter: it hides the backdrop but not the
            // message.
            auto curtain = make<platform::Quad>(512, 384, 0x000000);
            stage->addChild(curtain);
        }
        stage->addChild(alerter);
        stage->setScaleX(0.25);
        stage->setScaleY(0.25);
        page->addChild(at(stage, 10 + i * 140, y7));
        addCaption(*page, i == 0 ? "message alert over the curtain" : "button alert", 10 + i * 140, y7 + 100);
    }
    return page;
}

}  // namespace

// Needs a graphics context, so it stops at once without one. The colour checks are mostly far from
// edges or have a tolerance, since exact values would depend on smoothing.
TEST(UiPage, BuildersBackdropsAndStylesAtFactorTwo) {
    ASSERT_NE(gltest::context(), nullptr);
    auto& env = platform::Environment::current();
    const double savedFactor = env.contentScaleFactor;
    env.contentScaleFactor = FACTOR;
    // Holds on to the previous theme while another one is current, so it can be set again at the
    // end.
    auto savedTheme = platform::Theme::current();
    platform::Theme::setCurrent(std::make_shared<QuorvaleTheme>());

    std::vector<platform::TexturePtr> keep;
    auto page = buildPage(keep);
    const auto px = testsupport::snapshot(*page, {PAGE_W, PAGE_H, FACTOR, 0xFFFFFF}, "ui-page.png");
    ASSERT_EQ(px.width, PAGE_W * FACTOR);
    ASSERT_EQ(px.height, PAGE_H * FACTOR);
    // Takes points, not pixels, so the checks can use the same numbers as the layout in buildPage.
    auto pixel = [&](double xPt, double yPt) { return px.atPoint(xPt, yPt); };
    // The "none" backdrop is flat white; "dark" is darker at its corner than at its centre; "bright" lighter.
    EXPECT_TRUE(gltest::near(pixel(10 + 64, 10 + 48), {255, 255, 255, 255}));
    EXPECT_TRUE(gltest::near(pixel(10 + 1, 10 + 1), {255, 255, 255, 255}));
    // Dark is preset 4, so its left edge is at 10 + 4 x 132 = 538. The centre is sampled at (602,
    // 58) and the corner at (540, 12), two points inside both edges.
    auto darkCentre = pixel(10 + 4 * 132 + 64, 58), darkCorner = pixel(10 + 4 * 132 + 2, 12);
    EXPECT_GT(darkCentre.r, darkCorner.r + 100);
    // The same two spots on preset 5, whose left edge is at 670. Its base red is only 0x35, which
    // leaves plenty of room for the corner to be more than 100 levels brighter.
    auto brightCentre = pixel(10 + 5 * 132 + 64, 58), brightCorner = pixel(10 + 5 * 132 + 2, 12);
    EXPECT_GT(brightCorner.r, brightCentre.r + 100);
    // The black collection circle with its white ring of 3.
    EXPECT_TRUE(gltest::near(pixel(10 + 21.5, 130 + 21.5), {0, 0, 0, 255}));
    // One point below the top of the circle's box, inside the 3-point ring. The centre is at 21.5,
    // the radius of 20 plus half the ring.
    EXPECT_TRUE(gltest::near(pixel(10 + 21.5, 130 + 1), {255, 255, 255, 255}, 12));
    // The panel fill and the dashed line's first dash.
    EXPECT_TRUE(gltest::near(pixel(175 + 45, 130 + 25), {0x33, 0x33, 0x33, 255}));
    // The line was placed at (440, 140), so this is 3 points into its first dash and 1 point below
    // its top.
    EXPECT_TRUE(gltest::near(pixel(440 + 3, 140 + 1), {0xCF, 0x5D, 0x7D, 255}));
    // The game's message alert: cream text centred over the black curtain, no panel.
    EXPECT_TRUE(gltest::near(pixel(10 + 5, 540 + 5), {0, 0, 0, 255}));
    // The button alert dims the backdrop by half.
    auto dimmed = pixel(150 + 5, 540 + 5);
    // The expected red is 0.5 x 252 x 0.9 = 113.4, so values from 94 to 133 pass.
    EXPECT_NEAR(dimmed.r, 0.5 * 0xFC * 0.9, 20);

    // The page goes first because its images still show the textures in keep.
    page->dispose();
    for (auto& t : keep) t->dispose();
    platform::Theme::setCurrent(savedTheme);
    env.contentScaleFactor = savedFactor;
}

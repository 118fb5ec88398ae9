#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/filters/ColorMatrixFilter.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/filters/FragmentFilter.h"
#include "platform/render/FilterPainter.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderTarget.h"
#include "platform/support/GLTestSupport.h"
#include "support/Snapshot.h"

using namespace platform;
using gltest::kSize;
using gltest::near;
using gltest::pixel;
using gltest::Rgba;

namespace {

using gltest::kBackground;
using gltest::kBackgroundPixel;

class FilterTest : public gltest::PainterFixture {};

std::shared_ptr<ColorMatrixFilter> filterOf(const ColorMatrix& m) {
    return std::make_shared<ColorMatrixFilter>(m);
}

// What the CPU side of the colour matrix makes of an opaque colour.
Rgba cpuFiltered(const ColorMatrix& m, std::uint32_t rgb) {
    auto out = m.transform((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
    auto c = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); };
    return {c(out[0]), c(out[1]), c(out[2]), 255};
}

}  // namespace

// A quad with a colour-matrix filter, shown over a background; the GPU result
// must agree with the matrix's own CPU arithmetic and with the values the game relies on.
TEST_F(FilterTest, ColorMatrixFilterColoursTheObjectOnly) {
    auto tintThenDarken = ColorMatrix::tint(0xFF0000, 1.0);
    tintThenDarken.concat(ColorMatrix::brightness(-0.2));
    struct Case {
        const char* name;
        std::uint32_t color;
        ColorMatrix matrix;
        Rgba expected;
    };
    const Case cases[] = {
        {"brightness +1 turns a colour white", 0x3366CC, ColorMatrix::brightness(1), {255, 255, 255, 255}},
        {"brightness -1 turns it black", 0x3366CC, ColorMatrix::brightness(-1), {0, 0, 0, 255}},
        {"red tint at full strength shows white as red",
         0xFFFFFF,
         ColorMatrix::tint(0xFF0000, 1),
         {255, 0, 0, 255}},
        {"red tint at half strength", 0xFFFFFF, ColorMatrix::tint(0xFF0000, 0.5), {255, 128, 128, 255}},
        {"tint then brightness -0.2", 0xFFFFFF, tintThenDarken, {204, 0, 0, 255}},
        {"red tint of a colour", 0x3366CC, ColorMatrix::tint(0xFF0000, 0.5),
         cpuFiltered(ColorMatrix::tint(0xFF0000, 0.5), 0x3366CC)},
        {"contrast", 0x3366CC, ColorMatrix::contrast(0.5), cpuFiltered(ColorMatrix::contrast(0.5), 0x3366CC)},
        {"saturation -1 is grey", 0x3366CC, ColorMatrix::saturation(-1),
         cpuFiltered(ColorMatrix::saturation(-1), 0x3366CC)},
        {"hue half a turn", 0x3366CC, ColorMatrix::hue(0.5), cpuFiltered(ColorMatrix::hue(0.5), 0x3366CC)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(kSize, kSize, kBackground);
        auto quad = make<Quad>(20, 20, c.color);
        quad->setPosition(10, 10);
        quad->setFilter(filterOf(c.matrix));
        stage.addChild(quad);
        render(stage);
        EXPECT_TRUE(near(pixel(11, 11), c.expected));
        EXPECT_TRUE(near(pixel(28, 28), c.expected));
        EXPECT_TRUE(near(pixel(9, 20), kBackgroundPixel)) << "left of the quad";
        EXPECT_TRUE(near(pixel(31, 20), kBackgroundPixel)) << "right of the quad";
    }
}

// The filter works on unpremultiplied colour and the object's alpha applies
// once, over what lies beneath.
TEST_F(FilterTest, ColorMatrixOnTranslucentObjects) {
    Stage stage(kSize, kSize, kBackground);
    auto quad = make<Quad>(20, 20, 0x3366CC);
    quad->setVertexAlpha(0, 0.5);
    quad->setVertexAlpha(1, 0.5);
    quad->setVertexAlpha(2, 0.5);
    quad->setVertexAlpha(3, 0.5);
    quad->setFilter(filterOf(ColorMatrix::brightness(1)));
    stage.addChild(quad);
    auto faded = make<Quad>(20, 20, 0x3366CC);
    faded->setPosition(32, 0);
    faded->setAlpha(0.5);
    faded->setFilter(filterOf(ColorMatrix::brightness(1)));
    stage.addChild(faded);
    render(stage);
    const Rgba halfWhite{(255 + 64) / 2, (255 + 128) / 2, (255 + 192) / 2, 255};
    EXPECT_TRUE(near(pixel(10, 10), halfWhite, 3)) << "translucent vertices";
    EXPECT_TRUE(near(pixel(42, 10), halfWhite, 3)) << "object alpha";
}

// A filtered container inside a moved and scaled parent, on a stage drawn at
// two pixels per point: the target must cover the children where they show.
TEST_F(FilterTest, FilteredContainerFollowsItsStageBounds) {
    Stage stage(kSize / 2, kSize / 2, kBackground);
    auto parent = make<Sprite>();
    parent->setPosition(2, 3);
    parent->setScale(2);
    stage.addChild(parent);
    auto group = make<Sprite>();
    auto a = make<Quad>(3, 3, 0x102030);
    auto b = make<Quad>(3, 3, 0x302010);
    b->setPosition(6, 5);
    group->addChild(a);
    group->addChild(b);
    group->setFilter(filterOf(ColorMatrix::brightness(1)));
    parent->addChild(group);
    render(stage);
    // a spans stage points 2..8 x 3..9, b 14..20 x 13..19; pixels are half points.
    const Rgba white{255, 255, 255, 255};
    EXPECT_TRUE(near(pixel(4, 6), white));
    EXPECT_TRUE(near(pixel(15, 17), white));
    EXPECT_TRUE(near(pixel(28, 26), white));
    EXPECT_TRUE(near(pixel(39, 37), white));
    EXPECT_TRUE(near(pixel(3, 6), kBackgroundPixel)) << "just left of a";
    EXPECT_TRUE(near(pixel(16, 6), kBackgroundPixel)) << "just right of a";
    EXPECT_TRUE(near(pixel(20, 20), kBackgroundPixel)) << "between the children";
    EXPECT_TRUE(near(pixel(40, 30), kBackgroundPixel)) << "just right of b";
}

TEST_F(FilterTest, FiltersCanBeReplacedAndRemoved) {
    Stage stage(kSize, kSize, kBackground);
    auto quad = make<Quad>(20, 20, 0x3366CC);
    stage.addChild(quad);
    quad->setFilter(filterOf(ColorMatrix::brightness(1)));
    render(stage);
    EXPECT_TRUE(near(pixel(10, 10), {255, 255, 255, 255}));
    auto red = std::make_shared<ColorMatrixFilter>();
    red->tint(0xFF0000, 1.0);
    quad->setColor(0xFFFFFF);
    quad->setFilter(red);
    render(stage);
    EXPECT_TRUE(near(pixel(10, 10), {255, 0, 0, 255}));
    // A filter changed in place shows on the next frame.
    red->adjustBrightness(-0.2);
    render(stage);
    EXPECT_TRUE(near(pixel(10, 10), {204, 0, 0, 255}));
    quad->setFilter(nullptr);
    render(stage);
    EXPECT_TRUE(near(pixel(10, 10), {255, 255, 255, 255}));
}

// A filter of its own kind is the filter's own class alone: the painter calls
// its draw, with the object's state applied, in place of the object's render.
// The base filter draws the object as it is.
TEST_F(FilterTest, AFilterOfANewKindDrawsThroughItsOwnDraw) {
    struct Twice : FragmentFilter {
        void draw(FilterPainter& painter, DisplayObject& object) const override {
            object.render(painter.painter());
            painter.painter().mutableState().modelview =
                Matrix::translation(30, 0).concat(painter.painter().state().modelview);
            object.render(painter.painter());
        }
    };
    Stage stage(kSize, kSize, kBackground);
    auto quad = make<Quad>(20, 20, 0xFF0000);
    quad->setPosition(4, 4);
    quad->setAlpha(0.5);
    stage.addChild(quad);
    quad->setFilter(std::make_shared<Twice>());
    render(stage);
    EXPECT_TRUE(near(pixel(10, 10), {160, 64, 96, 255}));
    EXPECT_TRUE(near(pixel(40, 10), {160, 64, 96, 255}))
        << "drawn again by the filter, in the object's state";
    EXPECT_TRUE(near(pixel(28, 10), kBackgroundPixel));
    quad->setFilter(std::make_shared<FragmentFilter>());
    render(stage);
    EXPECT_TRUE(near(pixel(10, 10), {160, 64, 96, 255}));
    EXPECT_TRUE(near(pixel(40, 10), kBackgroundPixel));
}

// A white 16 x 16 quad at (10, 10) with a black shadow: where the shadow falls
// outside the quad, the background darkens by the shadow's alpha.
TEST_F(FilterTest, DropShadowFallsBeneathByDistanceAndAngle) {
    struct Case {
        const char* name;
        DropShadowFilter filter;
        int shadowX, shadowY;  // a pixel inside the shadow, outside the quad
        int clearX, clearY;    // a pixel on the other side, free of shadow
    };
    const Case cases[] = {
        {"to the right", DropShadowFilter(8, 0, 0x000000, 1, 0, 1), 31, 18, 6, 18},
        {"downwards", DropShadowFilter(8, std::numbers::pi / 2, 0x000000, 1, 0, 1), 18, 31, 18, 6},
        {"up and left", DropShadowFilter(6, -3 * std::numbers::pi / 4, 0x000000, 1, 0, 1), 7, 7, 27, 27},
        {"the buttons' shadow at half resolution", DropShadowFilter(3, 0.785, 0x000000, 1, 0, 0.5), 27, 20, 9,
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(kSize, kSize, kBackground);
        auto quad = make<Quad>(16, 16, 0xFFFFFF);
        quad->setPosition(10, 10);
        quad->setFilter(std::make_shared<DropShadowFilter>(c.filter));
        stage.addChild(quad);
        render(stage);
        EXPECT_TRUE(near(pixel(c.shadowX, c.shadowY), {0, 0, 0, 255}, 3));
        EXPECT_TRUE(near(pixel(c.clearX, c.clearY), kBackgroundPixel));
        EXPECT_TRUE(near(pixel(18, 18), {255, 255, 255, 255})) << "the object stays on top";
        EXPECT_TRUE(near(pixel(11, 11), {255, 255, 255, 255}));
    }
}

TEST_F(FilterTest, DropShadowAlphaColourAndBlur) {
    Stage stage(kSize, kSize, 0xFFFFFF);
    auto hard = make<Quad>(12, 12, 0x000000);
    hard->setPosition(4, 4);
    hard->setFilter(std::make_shared<DropShadowFilter>(10, 0, 0xFF0000, 0.35, 0, 0.5));
    stage.addChild(hard);
    auto soft = make<Quad>(12, 12, 0x000000);
    soft->setPosition(4, 36);
    soft->setFilter(std::make_shared<DropShadowFilter>(10, 0, 0x000000, 1, 4, 1));
    stage.addChild(soft);
    render(stage);
    // 35 % red over white.
    EXPECT_TRUE(near(pixel(22, 10), {255, 166, 166, 255}, 3));
    EXPECT_TRUE(near(pixel(27, 10), {255, 255, 255, 255})) << "a hard shadow ends at its edge";
    // The blurred one: dark well inside, lighter at its edge, a fade beyond it.
    const int deep = pixel(20, 42).r, edge = pixel(25, 42).r, beyond = pixel(28, 42).r;
    EXPECT_LT(deep, 40);
    EXPECT_GT(edge, deep + 40);
    EXPECT_LT(edge, 220);
    EXPECT_GT(beyond, edge);
    EXPECT_LT(beyond, 255);
}

// With the blur three pixels wide the kernel's taps fall on whole pixels, so the
// shadow's edge is the binomial 1 6 15 20 15 6 1 summed across it.
TEST_F(FilterTest, DropShadowBlurIsTheBinomialKernel) {
    Stage stage(kSize, kSize, 0xFFFFFF);
    auto quad = make<Quad>(16, 16, 0x000000);
    quad->setPosition(4, 20);
    quad->setFilter(std::make_shared<DropShadowFilter>(24, 0, 0x000000, 1, 3, 1));
    stage.addChild(quad);
    render(stage);
    // The shadow spans columns 28 to 43; the columns from 25 to 30 lie across its left edge.
    const int covered[] = {1, 7, 22, 42, 57, 63};
    for (int i = 0; i < 6; ++i) {
        const int expected = static_cast<int>(std::lround(255.0 * (1.0 - covered[i] / 64.0)));
        EXPECT_NEAR(pixel(25 + i, 28).r, expected, 3) << "column " << 25 + i;
    }
}

// A filtered object that changes size a little every frame (a shrinking,
// tinted token) keeps drawing through the same pooled target, and what it
// shows is still its own edge, not the unused rest of the target.
TEST_F(FilterTest, ObjectsThatChangeSizeKeepTheirPooledTargets) {
    Stage stage(kSize, kSize, kBackground);
    auto quad = make<Quad>(16, 16, 0xFFFFFF);
    quad->setPosition(4, 4);
    auto tint = std::make_shared<ColorMatrixFilter>();
    quad->setFilter(tint);
    stage.addChild(quad);
    render(stage);
    const long before = RenderTarget::creationCount();
    for (int frame = 1; frame <= 10; ++frame) {
        quad->setScale(1.0 - 0.02 * frame);
        render(stage);
    }
    EXPECT_EQ(RenderTarget::creationCount(), before);
    // At scale 0.8 the quad covers 4 .. 16.8: its last whole pixel is white.
    EXPECT_TRUE(near(pixel(16, 10), {255, 255, 255, 255}));
    EXPECT_TRUE(near(pixel(18, 10), kBackgroundPixel));
}

// A filtered object that draws as one picture (an image, a text) runs the
// filter on that picture as it draws, with no render target: the same pixels
// as a group drawn through a target, turned and faded as it may be.
TEST_F(FilterTest, APictureIsFilteredAsItDrawsWithoutATarget) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            px.insert(px.end(),
                      {static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 30), 90, 255});
    auto texture = Texture::fromPixels(std::move(px), 8, 8);
    auto filtered = [&](bool alone) {
        Stage stage(kSize / 2, kSize / 2, kBackground);
        auto image = make<Image>(texture);
        std::shared_ptr<DisplayObject> shown = image;
        if (!alone) {
            // A second drawing makes it a group, drawn into a target first.
            auto group = make<Sprite>();
            group->addChild(image);
            auto dot = make<Quad>(0.5, 0.5, 0x000000);
            dot->setPosition(7.5, 7.5);
            group->addChild(dot);
            shown = group;
        }
        shown->setScale(2);
        shown->setPosition(16, 16);
        shown->setPivotX(4);
        shown->setPivotY(4);
        shown->setRotation(0.3);
        shown->setAlpha(0.7);
        auto matrix = ColorMatrix::tint(0xFF0000, 0.5);
        matrix.concat(ColorMatrix::brightness(0.2));
        shown->setFilter(filterOf(matrix));
        stage.addChild(shown);
        const long targets = RenderTarget::creationCount();
        render(stage);
        return std::pair{testsupport::readFramebuffer(), RenderTarget::creationCount() - targets};
    };
    const auto [alone, aloneTargets] = filtered(true);
    const auto [group, groupTargets] = filtered(false);
    EXPECT_EQ(aloneTargets, 0);
    EXPECT_EQ(groupTargets, 1);
    // The group's dot lies in the pixels of its own bottom right corner, away from the picture's.
    int worst = 0;
    for (int y = 10; y < 54; ++y)
        for (int x = 10; x < 54; ++x) {
            const Rgba a = alone.at(x, y), b = group.at(x, y);
            if (x > 40 && y > 40) continue;
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    EXPECT_LE(worst, 2);
}

// A plane's blend as a colour matrix: an opaque colour filtered by it shows
// as the same colour under a flat plane drawn over it in that blend, clamping
// included, and as the blend functions compute it by hand.
TEST_F(FilterTest, APlanesMatrixShowsAnOpaqueColourAsUnderThePlane) {
    struct Case {
        const char* name;
        BlendMode mode;
        std::uint32_t plane;
        double alpha;
        std::uint32_t ground;
        std::optional<Rgba> byHand;
    };
    const Case cases[] = {
        {"multiply", BlendMode::Multiply, 0x003340, 1, 0x406080,
         Rgba{0, 0x60 * 0x33 / 255, 0x80 * 0x40 / 255, 255}},
        {"add clamps at white", BlendMode::Add, 0x833627, 1, 0xA0C0E0, Rgba{255, 0xC0 + 0x36, 255, 255}},
        {"black multiply", BlendMode::Multiply, 0x000000, 1, 0xFFFEF3, Rgba{0, 0, 0, 255}},
        {"half multiply", BlendMode::Multiply, 0x204080, 0.5, 0xC08040, std::nullopt},
        {"half add", BlendMode::Add, 0x80C040, 0.5, 0x406080, std::nullopt},
        {"screen", BlendMode::Screen, 0x80C040, 0.7, 0x406080, std::nullopt},
        {"normal", BlendMode::Normal, 0x80C040, 0.6, 0x406080, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(kSize, kSize, kBackground);
        auto filtered = make<Quad>(20, 20, c.ground);
        filtered->setPosition(4, 4);
        filtered->setFilter(filterOf(ColorMatrix::underPlane(c.mode, c.plane, c.alpha)));
        stage.addChild(filtered);
        auto ground = make<Quad>(20, 20, c.ground);
        ground->setPosition(36, 4);
        stage.addChild(ground);
        auto plane = make<Quad>(20, 20, c.plane);
        plane->setPosition(36, 4);
        plane->setBlendMode(c.mode);
        plane->setAlpha(c.alpha);
        stage.addChild(plane);
        render(stage);
        EXPECT_TRUE(near(pixel(14, 14), pixel(46, 14)));
        if (c.byHand) {
            EXPECT_TRUE(near(pixel(14, 14), *c.byHand));
        }
    }
}

// Equal colour matrices on pictures of one texture draw in one call, each
// picture still its filter's colour; other matrices take a call each; and a
// filtered picture over an unfiltered one drawn before it stays on top.
TEST_F(FilterTest, EqualFiltersOnPicturesOfOneTextureShareACall) {
    auto atlas = gltest::solidTexture(16, 16, {255, 255, 255, 255});
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, white{255, 255, 255, 255};
    struct Shown {
        double x;
        std::optional<std::uint32_t> tint;  // none: unfiltered
    };
    struct Case {
        const char* name;
        std::vector<Shown> pictures;  // 8 x 8 points each, at y 4, in drawing order
        int drawCalls;
        std::vector<std::pair<int, Rgba>> pixels;  // at y 8
    };
    const Case cases[] = {
        {"equal filters", {{4, 0xFF0000}, {24, 0xFF0000}}, 1, {{6, red}, {26, red}}},
        {"other filters", {{4, 0xFF0000}, {24, 0x00FF00}}, 2, {{6, red}, {26, green}}},
        {"over an unfiltered picture between them",
         {{4, 0xFF0000}, {30, std::nullopt}, {34, 0xFF0000}},
         3,
         {{6, red}, {32, white}, {36, red}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(kSize, kSize, kBackground);
        for (std::size_t i = 0; i < c.pictures.size(); ++i) {
            const Shown& s = c.pictures[i];
            auto image = make<Image>(Texture::fromRegion(atlas, {i % 2 == 0 ? 0.0 : 8.0, 0, 8, 8}));
            image->setPosition(s.x, 4);
            if (s.tint) image->setFilter(filterOf(ColorMatrix::tint(*s.tint, 1)));
            stage.addChild(image);
        }
        render(stage);
        EXPECT_EQ(painter.drawCalls(), c.drawCalls);
        for (const auto& [x, expected] : c.pixels) EXPECT_TRUE(near(pixel(x, 8), expected)) << "at x " << x;
    }
}

// A matrix that scales and offsets each channel by itself (a plane's blend,
// brightness, contrast) on a picture of opaque and translucent texels: the
// pixels are the straight colour scaled, offset and clamped, then laid over
// what is beneath by the texel's alpha, computed here by hand. Drawn one to
// one, so no filtering mixes texels.
TEST_F(FilterTest, APerChannelMatrixOnAPictureGivesTheRulesPixels) {
    // Straight colours and alphas of the texels, each 4 x 4 pixels large.
    struct Texel {
        int r, g, b, a;
    };
    const Texel texels[] = {
        {0x40, 0x60, 0x80, 255}, {0xF0, 0x10, 0xC8, 255}, {0xA0, 0x50, 0x20, 128}, {0x30, 0xE0, 0x90, 64}};
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 4; ++y)
        for (int i = 0; i < 4; ++i)
            for (int x = 0; x < 4; ++x) {
                const Texel& t = texels[i];
                auto pm = [&](int c) { return static_cast<std::uint8_t>(std::lround(c * t.a / 255.0)); };
                px.insert(px.end(), {pm(t.r), pm(t.g), pm(t.b), static_cast<std::uint8_t>(t.a)});
            }
    auto texture = Texture::fromPixels(std::move(px), 16, 4);

    struct Case {
        const char* name;
        ColorMatrix matrix;
        double scale[3], offset[3];  // offsets in 0..255
    };
    const Case cases[] = {
        {"multiply plane",
         ColorMatrix::underPlane(BlendMode::Multiply, 0x003340),
         {0, 0x33 / 255.0, 0x40 / 255.0},
         {0, 0, 0}},
        {"black multiply plane",
         ColorMatrix::underPlane(BlendMode::Multiply, 0x000000),
         {0, 0, 0},
         {0, 0, 0}},
        {"add plane, clamped at white",
         ColorMatrix::underPlane(BlendMode::Add, 0x833627),
         {1, 1, 1},
         {0x83, 0x36, 0x27}},
        {"darker, clamped at black", ColorMatrix::brightness(-0.3), {1, 1, 1}, {-76.5, -76.5, -76.5}},
        {"more contrast", ColorMatrix::contrast(0.5), {1.5, 1.5, 1.5}, {-64, -64, -64}},
    };
    const int bg[3] = {kBackgroundPixel.r, kBackgroundPixel.g, kBackgroundPixel.b};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(kSize, kSize, kBackground);
        auto image = make<Image>(texture);
        image->setPosition(8, 8);
        image->setFilter(filterOf(c.matrix));
        stage.addChild(image);
        render(stage);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const Texel& t = texels[i];
            const int straight[3] = {t.r, t.g, t.b};
            const double a = t.a / 255.0;
            int expected[3];
            for (int ch = 0; ch < 3; ++ch) {
                const double out = std::clamp(straight[ch] * c.scale[ch] + c.offset[ch], 0.0, 255.0);
                expected[ch] = static_cast<int>(std::lround(out * a + bg[ch] * (1 - a)));
            }
            EXPECT_TRUE(near(pixel(8 + 4 * i + 2, 10), Rgba{expected[0], expected[1], expected[2], 255}, 3));
        }
    }
}

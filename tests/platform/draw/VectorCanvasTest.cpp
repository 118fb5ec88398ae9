/*
 * Checks vector drawing from recorded shapes to finished pixels. Tests build shapes, bitmaps or
 * containers, then either ask for their bounds or rasterize them and compare single premultiplied
 * pixels within a small tolerance. Between them they cover strokes, gradients, blend modes,
 * layers, masks, filters and alpha, and how bounds turn into a bake size. Sample points sit well
 * away from edges where possible, so that antialiasing does not decide the result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/draw/Bake.h"
#include "platform/draw/Raster.h"
#include "platform/draw/VectorGraphics.h"

using namespace platform;

namespace {

// Signed channels, so that differences can go below zero before std::abs. Colours are
// premultiplied: half-transparent white is 128 in all four.
struct Px {
    int r, g, b, a;
};

Px at(const Raster& r, int x, int y) {
    auto p = r.premultipliedAt(x, y);
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult near(Px actual, Px expected, int tol = 3) {
    // Each channel is held to the tolerance separately, and a difference equal to it still passes.
    if (std::abs(actual.r - expected.r) <= tol && std::abs(actual.g - expected.g) <= tol &&
        std::abs(actual.b - expected.b) <= tol && std::abs(actual.a - expected.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ", " << actual.a << "), expected (" << expected.r << ", "
                                         << expected.g << ", " << expected.b << ", " << expected.a << ")";
}

void expectRect(const Rectangle& r, double x, double y, double w, double h, double tol = 0.01) {
    EXPECT_NEAR(r.x, x, tol);
    EXPECT_NEAR(r.y, y, tol);
    EXPECT_NEAR(r.width, w, tol);
    EXPECT_NEAR(r.height, h, tol);
}

// Returns a new shape on each call, so a test can move, mask or blend one without touching
// another.
std::shared_ptr<VectorShape> filledRect(double x, double y, double w, double h, std::uint32_t color) {
    auto s = std::make_shared<VectorShape>();
    s->beginFill(color);
    s->drawRect(x, y, w, h);
    s->endFill();
    return s;
}

}  // namespace

TEST(VectorShapeBounds, IncludeStrokesAndFollowEveryPrimitive) {
    VectorShape circle;
    circle.lineStyle(4, 0xFFFFFF);
    circle.beginFill(0xFF0000);
    circle.drawCircle(20, 20, 10);
    circle.endFill();
    // Half of the 4 wide stroke lies outside the path: 10 + 2 = 12 around (20, 20) gives 8..32.
    expectRect(circle.getBounds(), 8, 8, 24, 24);

    VectorShape rect;
    rect.beginFill(0);
    rect.drawRect(5, 6, 30, 20);
    expectRect(rect.getBounds(), 5, 6, 30, 20);  // an open fill counts too

    // The quadratic segment peaks half-way to its control point.
    VectorShape curve;
    curve.beginFill(0);
    curve.moveTo(0, 0);
    curve.curveTo(50, 100, 100, 0);
    // At t = 0.5 the height is 2 x 0.5 x 0.5 x 100 = 50, so bounds taken from the control point
    // would be twice too tall. The wider tolerance allows for an approximated curve.
    expectRect(curve.getBounds(), 0, 0, 100, 50, 0.5);

    // A horizontal stroke along y = 0 without caps reaches half its width either side.
    VectorShape dash;
    dash.lineStyle(6, 0, 1, false, CapsStyle::None);
    dash.moveTo(0, 0);
    dash.lineTo(7.5, 0);
    expectRect(dash.getBounds(), 0, -3, 7.5, 6);

    VectorShape empty;
    EXPECT_TRUE(empty.isEmpty());
    expectRect(empty.getBounds(), 0, 0, 0, 0);
    // Clearing drops the recorded drawing, so a used shape counts as empty again.
    circle.clear();
    EXPECT_TRUE(circle.isEmpty());
}

TEST(VectorContainerBounds, UniteChildrenThroughTheirTransformsAndMasks) {
    VectorContainer box;
    auto a = filledRect(0, 0, 10, 10, 0);
    auto b = filledRect(0, 0, 10, 10, 0);
    b->x = 30;
    b->y = 5;
    b->scaleX = 2;
    box.addChild(a);
    box.addChild(b);
    // The second child is scaled before it is moved: 10 x 2 = 20 wide from x = 30, so it spans
    // 30..50 by 5..15, and the union ends at 50 and 15.
    expectRect(box.getBounds(), 0, 0, 50, 15);

    box.x = 100;  // its own offset only shows in its parent's space
    expectRect(box.getBounds(), 0, 0, 50, 15);
    expectRect(box.boundsInParent(), 100, 0, 50, 15);

    // The mask is measured in the container's space, not through the child's own offset and scale.
    // It cuts the child from 30..50 to 35..40, so the union shrinks to 40.
    b->mask = filledRect(35, 0, 5, 100, 0);
    expectRect(box.getBounds(), 0, 0, 40, 15);
}

TEST(VectorRaster, FocalRadialGradientIsBrightestAtTheFocalPoint) {
    VectorShape s;
    s.beginGradientFill(GradientType::Radial, {0xFFFFFF, 0x000000}, {1, 1}, {0, 255}, gradientBox(100, 100),
                        SpreadMethod::Pad, InterpolationMethod::Rgb, 0.5);
    s.drawCircle(50, 50, 50);
    s.endFill();
    auto r = rasterize(s, 100, 100);
    // The box's centre is 50 and its radius 50, so a focal ratio of 0.5 puts the white point at 50
    // + 0.5 x 50 = 75. Going left the colour darkens up to the rim at 0: about a third of the way
    // at 50, two thirds at 25.
    Px focal = at(*r, 75, 50), centre = at(*r, 50, 50), mirror = at(*r, 25, 50);
    EXPECT_GT(focal.r, 245);
    EXPECT_LT(centre.r, focal.r - 40);
    EXPECT_LT(mirror.r, centre.r - 40);
    EXPECT_EQ(centre.a, 255);
    EXPECT_EQ(at(*r, 1, 1).a, 0);  // outside the circle
}

TEST(VectorRaster, GradientSpreadsBeyondTheBox) {
    // The box spans x = 0..20; the rectangle runs on to 60.
    struct Case {
        SpreadMethod spread;
        int at21, at39, at50;
    };
    // Positions are divided by the box width of 20. At 21 that is 1.05: Reflect turns back to 0.95
    // (242), Repeat starts again at 0.05 (12). At 39, or 1.95, the two swap, and at 50, or 2.5,
    // both are half way. Pad holds the last colour.
    const Case cases[] = {
        {SpreadMethod::Pad, 255, 255, 255},
        {SpreadMethod::Reflect, 242, 12, 127},
        {SpreadMethod::Repeat, 12, 242, 127},
    };
    for (const auto& c : cases) {
        VectorShape s;
        s.beginGradientFill(GradientType::Linear, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255}, gradientBox(20, 10),
                            c.spread);
        s.drawRect(0, 0, 60, 10);
        auto r = rasterize(s, 60, 10);
        SCOPED_TRACE(static_cast<int>(c.spread));
        // Pixel 0 is sampled near its centre: 0.5 / 20 x 255 is about 6.
        EXPECT_NEAR(at(*r, 0, 5).r, 6, 8);
        EXPECT_NEAR(at(*r, 21, 5).r, c.at21, 10);
        EXPECT_NEAR(at(*r, 39, 5).r, c.at39, 10);
        EXPECT_NEAR(at(*r, 50, 5).r, c.at50, 10);
    }
}

TEST(VectorRaster, StrokeWidthChangesBetweenSegments) {
    VectorShape s;
    s.moveTo(10, 50);
    s.lineStyle(2, 0xFF0000, 1, false, CapsStyle::None);
    s.lineTo(50, 50);
    // A new style in mid-path keeps the current point, so the thick segment starts at x = 50 where
    // the thin one ended.
    s.lineStyle(20, 0x0000FF, 1, false, CapsStyle::None);
    s.lineTo(90, 50);
    auto r = rasterize(s, 100, 100);
    EXPECT_TRUE(near(at(*r, 30, 50), {255, 0, 0, 255}));
    // Six pixels below the line is beyond the thin stroke's half width of 1 but within the thick
    // one's 10.
    EXPECT_EQ(at(*r, 30, 56).a, 0);
    EXPECT_TRUE(near(at(*r, 70, 56), {0, 0, 255, 255}));
    // Without caps the ends stay at 10 and 90, and the widest segment sets the height, 40..60.
    expectRect(s.getBounds(), 10, 40, 80, 20);
}

TEST(VectorRaster, WhatLiesAboveOrLeftOfTheOriginIsCutOff) {
    VectorShape s;
    s.beginFill(0x00FF00);
    s.drawCircle(0, 0, 20);
    s.endFill();
    expectRect(s.getBounds(), -20, -20, 40, 40);
    int w, h;
    // The extent counts from the origin to the right and bottom edges, so the part at negative
    // coordinates adds nothing: 20. The size counts the whole width: 40.
    bakeSize(s, BakeSize::BoundsExtent, w, h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 20);
    bakeSize(s, BakeSize::BoundsSize, w, h);
    EXPECT_EQ(w, 40);
    auto r = rasterize(s, 40, 40);
    EXPECT_TRUE(near(at(*r, 2, 2), {0, 255, 0, 255}));  // the quarter inside the raster
    EXPECT_EQ(at(*r, 30, 30).a, 0);

    // The shape's own offset is ignored at the top level, a matrix is not.
    s.x = 20;
    auto same = rasterize(s, 40, 40);
    EXPECT_EQ(at(*same, 30, 30).a, 0);
    auto moved = rasterize(s, 40, 40, Matrix::translation(20, 20));
    // The matrix puts the circle's centre at (20, 20), and (30, 30) is about 14 away, inside the
    // radius of 20.
    EXPECT_TRUE(near(at(*moved, 30, 30), {0, 255, 0, 255}));
}

TEST(VectorRaster, ChildBlendModesCompositeOverTheirSiblings) {
    struct Case {
        VectorBlend blend;
        std::uint32_t below, above;
        Px expected;
    };
    // Hard light depends on the upper colour. Its red 192 is above half, so it screens: 255 - 2 x
    // 63 x 191 / 255 is about 160. Its green 64 is below half, so it multiplies: 2 x 64 x 64 / 255
    // is about 32.
    const Case cases[] = {
        {VectorBlend::Normal, 0x404040, 0xC04000, {192, 64, 0, 255}},
        {VectorBlend::HardLight, 0x404040, 0xC04000, {159, 32, 0, 255}},
        {VectorBlend::Add, 0xFF0000, 0x00FF00, {255, 255, 0, 255}},
        {VectorBlend::Multiply, 0x808080, 0xFF8000, {128, 64, 0, 255}},
        {VectorBlend::Screen, 0x808080, 0x000000, {128, 128, 128, 255}},
    };
    for (const auto& c : cases) {
        VectorContainer box;
        box.addChild(filledRect(0, 0, 20, 20, c.below));
        auto top = filledRect(0, 0, 20, 20, c.above);
        top->blendMode = c.blend;
        // Later children are drawn over earlier ones, so the blended rectangle has to be added
        // second.
        box.addChild(top);
        auto r = rasterize(box, 20, 20);
        SCOPED_TRACE(static_cast<int>(c.blend));
        EXPECT_TRUE(near(at(*r, 10, 10), c.expected));
    }
}

TEST(VectorRaster, EraseCutsOnlyInsideItsLayer) {
    auto build = [](VectorBlend groupBlend) {
        auto group = std::make_shared<VectorContainer>();
        // The group's mode decides how far the erasing reaches: a layer is composited by itself
        // first, so the hole removes only the red drawn inside it.
        group->blendMode = groupBlend;
        group->addChild(filledRect(0, 0, 40, 40, 0xFF0000));
        auto hole = std::make_shared<VectorShape>();
        hole->beginFill(0x000000);
        hole->drawCircle(20, 20, 10);
        hole->blendMode = VectorBlend::Erase;
        group->addChild(hole);
        auto scene = std::make_shared<VectorContainer>();
        scene->addChild(filledRect(0, 0, 40, 40, 0x0000FF));
        scene->addChild(group);
        return rasterize(*scene, 40, 40);
    };
    auto layered = build(VectorBlend::Layer);
    EXPECT_TRUE(near(at(*layered, 20, 20), {0, 0, 255, 255}));  // the blue below shows through
    EXPECT_TRUE(near(at(*layered, 2, 2), {255, 0, 0, 255}));
    auto flat = build(VectorBlend::Normal);
    EXPECT_EQ(at(*flat, 20, 20).a, 0);  // without a layer it cuts through everything below
}

TEST(VectorRaster, MaskClipsARasterToAShape) {
    auto green = std::make_shared<Raster>(40, 20, false, 0xFF00FF00);
    // The bitmap shares this raster rather than copying its role into a shape; the final check
    // reads it again through the same pointer.
    VectorBitmap bitmap(green);
    auto triangle = std::make_shared<VectorShape>();
    triangle->beginFill(0x123456);
    triangle->moveTo(0, 0);
    triangle->lineTo(40, 10);
    triangle->lineTo(0, 20);
    triangle->endFill();
    bitmap.mask = triangle;
    auto r = rasterize(bitmap, 40, 20);
    // The triangle narrows to the right: at x = 5 it spans about 1 to 19, at x = 35 only about 9
    // to 11, so y = 2 and y = 18 are both cut off there.
    EXPECT_TRUE(near(at(*r, 5, 10), {0, 255, 0, 255}));  // the mask's colour plays no part
    EXPECT_EQ(at(*r, 35, 2).a, 0);
    EXPECT_EQ(at(*r, 35, 18).a, 0);

    // Filters on the bitmap apply to what is drawn, not to the raster it holds.
    ColorMatrix brighter;
    for (int row = 0; row < 3; ++row) brighter.at(row, 4) = 100;
    bitmap.filters.push_back(brighter);
    auto bright = rasterize(bitmap, 40, 20);
    // Red and blue rise from 0 to 100, while green is already full and is clamped at 255.
    EXPECT_TRUE(near(at(*bright, 5, 10), {100, 255, 100, 255}));
    EXPECT_EQ(green->getPixel32(5, 10), 0xFF00FF00u);
}

TEST(VectorRaster, RoundRectCornersAndAlphaOfNestedNodes) {
    VectorShape s;
    s.beginFill(0xFFFFFF);
    s.drawRoundRect(0, 0, 40, 30, 20, 20);
    s.endFill();
    auto r = rasterize(s, 40, 30);
    EXPECT_EQ(at(*r, 0, 0).a, 0);
    EXPECT_EQ(at(*r, 39, 29).a, 0);
    // The middles of the top and left edges lie on the straight parts of the outline, so they are
    // fully covered, unlike the corners.
    EXPECT_EQ(at(*r, 20, 0).a, 255);
    EXPECT_EQ(at(*r, 0, 15).a, 255);

    VectorContainer box;
    auto half = filledRect(0, 0, 10, 10, 0xFFFFFF);
    half->alpha = 0.5;
    box.addChild(half);
    auto rr = rasterize(box, 10, 10);
    // The child's alpha carries through its container: 255 x 0.5 rounds to 128, in the colours too
    // because they are premultiplied.
    EXPECT_TRUE(near(at(*rr, 5, 5), {128, 128, 128, 128}));
}

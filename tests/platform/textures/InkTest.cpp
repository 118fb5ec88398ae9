#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderTarget.h"
#include "platform/support/GLTestSupport.h"
#include "platform/textures/Ink.h"
#include "platform/textures/Texture.h"
#include "support/Snapshot.h"

using namespace platform;

namespace {

// How many of the mesh's triangles hold the point.
int coverage(const InkMesh& mesh, Point p) {
    int n = 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Point& a = mesh.points[mesh.indices[i]];
        const Point& b = mesh.points[mesh.indices[i + 1]];
        const Point& c = mesh.points[mesh.indices[i + 2]];
        auto side = [&](const Point& u, const Point& v) {
            return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x);
        };
        const double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
        if ((s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0)) ++n;
    }
    return n;
}

bool insideConvex(const std::vector<Point>& polygon, Point p) {
    bool pos = false, neg = false;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point& u = polygon[i];
        const Point& v = polygon[(i + 1) % polygon.size()];
        const double s = (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x);
        pos = pos || s > 0;
        neg = neg || s < 0;
    }
    return !(pos && neg);
}

}  // namespace

TEST(InkMeshTest, CoversTheOutlineLessTheHoleOnce) {
    const double k = std::cos(std::acos(-1.0) / 8);
    std::vector<Point> octagon;
    for (int i = 0; i < 8; ++i) {
        const double a = std::acos(-1.0) * (i + 0.5) / 4;
        octagon.push_back({0.5 + 0.5 / k * std::cos(a) * k, 0.5 + 0.5 / k * std::sin(a) * k});
    }
    struct Case {
        const char* what;
        std::vector<Point> outline;
        std::optional<Rectangle> hole;
    };
    auto corners = [](const std::optional<Rectangle>& r) {
        return r ? std::vector<Point>{{r->left(), r->top()},
                                      {r->right(), r->top()},
                                      {r->right(), r->bottom()},
                                      {r->left(), r->bottom()}}
                 : std::vector<Point>{};
    };
    const Case cases[] = {
        {"an octagon", octagon, std::nullopt},
        {"an octagon with a square hole", octagon, Rectangle{0.3, 0.3, 0.4, 0.4}},
        {"the square with a wide hole", {}, Rectangle{0.1, 0.3, 0.8, 0.4}},
        {"an octagon with a hole off its middle", octagon, Rectangle{0.2, 0.4, 0.5, 0.3}},
        {"a triangle with a hole reaching past it",
         {{0, 0}, {1, 0.5}, {0, 1}},
         Rectangle{0.1, 0.3, 0.8, 0.4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mesh = InkMesh::make(c.outline, corners(c.hole));
        ASSERT_TRUE(mesh);
        const std::vector<Point> outline =
            c.outline.empty() ? std::vector<Point>{{0, 0}, {1, 0}, {1, 1}, {0, 1}} : c.outline;
        int wrong = 0;
        for (double y = 0.0013; y < 1; y += 0.0097) {
            for (double x = 0.0011; x < 1; x += 0.0101) {
                const Point p{x, y};
                const bool inHole = c.hole && c.hole->contains(x, y);
                const int want = insideConvex(outline, p) && !inHole ? 1 : 0;
                if (coverage(*mesh, p) != want && ++wrong < 5)
                    ADD_FAILURE() << "at " << x << "," << y << ": covered " << coverage(*mesh, p) << " times";
            }
        }
    }
}

namespace {

// A soft ring inside its square picture, premultiplied orange: transparent
// corners and middle, its edges soft over two pixels.
std::vector<std::uint8_t> softRing(int size, double outer, double inner) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double r = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0);
            const double a = std::clamp(std::min(outer - r, r - inner) / 2, 0.0, 1.0);
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = static_cast<std::uint8_t>(std::lround(230 * a));
            p[1] = static_cast<std::uint8_t>(std::lround(120 * a));
            p[2] = static_cast<std::uint8_t>(std::lround(40 * a));
            p[3] = static_cast<std::uint8_t>(std::lround(255 * a));
        }
    }
    return px;
}

}  // namespace

// The outline holds every inked pixel with the margin to spare, and is left
// out where it would save little: a picture inked to its edges, a small one.
TEST(InkOutlineTest, HoldsTheInkWithItsMarginAndOnlyWhereItPays) {
    struct Case {
        const char* what;
        int size;
        double outer, inner;
        bool found;
    };
    const Case cases[] = {
        {"a disc", 200, 90, -1, true},
        {"a ring", 160, 76, 40, true},
        {"a disc to the picture's edges", 200, 142, -1, false},
        {"a tiny disc", 14, 5, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto px = softRing(c.size, c.outer, c.inner);
        const auto outline = findInkOutline(px.data(), c.size, 0, 0, c.size, c.size);
        ASSERT_EQ(!outline.empty(), c.found);
        if (outline.empty()) continue;
        // Every inked pixel lies inside, kInkMargin from the outline's sides.
        for (int y = 0; y < c.size; ++y) {
            for (int x = 0; x < c.size; ++x) {
                if (px[(static_cast<std::size_t>(y) * c.size + x) * 4 + 3] == 0) continue;
                for (std::size_t i = 0; i < outline.size(); ++i) {
                    const Point& a = outline[i];
                    const Point& b = outline[(i + 1) % outline.size()];
                    const double length = std::hypot(b.x - a.x, b.y - a.y);
                    const double inside =
                        ((b.x - a.x) * (y + 0.5 - a.y) - (b.y - a.y) * (x + 0.5 - a.x)) / length;
                    ASSERT_GE(inside, kInkMargin - 1e-9) << "pixel " << x << "," << y;
                }
            }
        }
        // And a disc's outline is close to its circle: a 16-sided polygon round it.
        double area = 0;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const Point& a = outline[i];
            const Point& b = outline[(i + 1) % outline.size()];
            area += (a.x * b.y - b.x * a.y) / 2;
        }
        const double r = c.outer + kInkMargin;
        EXPECT_LT(std::abs(area), 16 * std::tan(std::acos(-1.0) / 16) * r * r * 1.03);
    }
    // A rectangle inside a larger picture is read with the picture's row length.
    std::vector<std::uint8_t> page(300 * 250 * 4, 0);
    const auto disc = softRing(200, 90, -1);
    for (int y = 0; y < 200; ++y)
        std::copy_n(&disc[static_cast<std::size_t>(y) * 200 * 4], 200 * 4, &page[((y + 30) * 300 + 70) * 4]);
    EXPECT_EQ(findInkOutline(page.data(), 300, 70, 30, 200, 200).size(),
              findInkOutline(disc.data(), 200, 0, 0, 200, 200).size());
}

namespace {

struct Drawn {
    testsupport::RgbaImage image;
    double filled = 0;  // pixels the painter covered
};

// A striped ground and the picture over it, turned, scaled and faded, under a blend.
Drawn drawOverStripes(const TexturePtr& picture, BlendMode mode, double scale, double rotation) {
    auto root = make<Sprite>();
    for (int i = 0; i < 8; ++i) {
        auto stripe = make<Quad>(30, 240, i % 2 ? 0x3050A0 : 0xC0C0C0);
        stripe->setX(i * 30);
        root->addChild(stripe);
    }
    auto image = make<Image>(picture);
    image->setBlendMode(mode);
    image->setPivotX(picture->width() / 2);
    image->setPivotY(picture->height() / 2);
    image->setPosition(120, 120);
    image->setScale(scale);
    image->setRotation(rotation);
    image->setAlpha(0.8);
    root->addChild(image);
    auto target = RenderTarget::create(240, 240);  // the picture's own size
    Painter painter;
    painter.pushRenderTarget(*target);
    painter.clear(0, 1);
    painter.drawObject(*root);
    painter.popRenderTarget();
    return {testsupport::readBack(*target), painter.fill().pixels() - 240 * 240};
}

}  // namespace

// Drawn as its ink, a picture shows the same pixels as drawn whole, under each
// blend, scaled and turned, and fills fewer of them: a ring fills its band.
TEST(InkDrawingTest, APictureDrawnAsItsInkLooksTheSameAndFillsLess) {
    ASSERT_NE(gltest::context(), nullptr);
    constexpr int kSize = 240;
    const auto pixels = softRing(kSize, 110, 80);
    auto inked = Texture::fromPixels(pixels, kSize, kSize, 1.0, true);
    inked->findInk(pixels.data(), kSize, 0, 0);
    ASSERT_FALSE(inked->inkOutline().empty());
    ASSERT_TRUE(inked->clearInterior());
    ASSERT_FALSE(inked->clearHole().empty());
    auto whole = Texture::fromPixels(pixels, kSize, kSize, 1.0, true);
    for (BlendMode mode : {BlendMode::Normal, BlendMode::Multiply, BlendMode::Add, BlendMode::Screen}) {
        for (double scale : {1.0, 0.6, 1.3, 2.5}) {
            for (double rotation : {0.0, 0.3}) {
                SCOPED_TRACE(std::string(blendModeName(mode)) + " scale " + std::to_string(scale) +
                             " turned " + std::to_string(rotation));
                const Drawn a = drawOverStripes(whole, mode, scale, rotation);
                const Drawn b = drawOverStripes(inked, mode, scale, rotation);
                EXPECT_LE(testsupport::largestDifference(a.image, b.image), 1);
                EXPECT_LT(b.filled, 0.8 * a.filled);
            }
        }
    }
    // Drawn under None (which copies transparent pixels too) or smaller than half
    // its pixels (where deeper mipmap levels spread the ink), it is drawn whole.
    for (auto [mode, scale] : {std::pair{BlendMode::None, 1.0}, std::pair{BlendMode::Normal, 0.4}}) {
        EXPECT_EQ(drawOverStripes(inked, mode, scale, 0).filled,
                  drawOverStripes(whole, mode, scale, 0).filled);
    }
}

// A round hole gets a polygon larger than its clear rectangle, and every pixel
// within the margin of it is clear; where ink reaches into the hole the polygon
// keeps clear of it.
TEST(InkOutlineTest, TheClearHoleKeepsItsMarginFromTheInk) {
    constexpr int kSize = 240;
    auto ring = softRing(kSize, 116, 80);
    // A blot of ink reaching into the hole from the right.
    auto blotted = ring;
    for (int y = 110; y < 130; ++y)
        for (int x = 170; x < 200; ++x)
            std::fill_n(&blotted[(static_cast<std::size_t>(y) * kSize + x) * 4], 4, 255);
    for (const auto* px : {&ring, &blotted}) {
        const auto interior = findClearInterior(px->data(), kSize, 0, 0, kSize, kSize);
        ASSERT_TRUE(interior);
        const auto hole = findClearHole(px->data(), kSize, 0, 0, kSize, kSize, *interior);
        ASSERT_GE(hole.size(), 3u);
        double area = 0;
        for (std::size_t i = 0; i < hole.size(); ++i)
            area +=
                (hole[i].x * hole[(i + 1) % hole.size()].y - hole[(i + 1) % hole.size()].x * hole[i].y) / 2;
        EXPECT_GT(std::abs(area), interior->width * interior->height * 1.1);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                if ((*px)[(static_cast<std::size_t>(y) * kSize + x) * 4 + 3] == 0) continue;
                // An inked pixel lies outside the hole by the margin at least.
                double outside = -1e300;
                for (std::size_t i = 0; i < hole.size(); ++i) {
                    const Point& a = hole[i];
                    const Point& b = hole[(i + 1) % hole.size()];
                    const double length = std::hypot(b.x - a.x, b.y - a.y);
                    outside = std::max(
                        outside, ((b.y - a.y) * (x + 0.5 - a.x) - (b.x - a.x) * (y + 0.5 - a.y)) / length);
                }
                ASSERT_GE(outside, kInkMargin) << "ink at " << x << "," << y;
            }
        }
    }
}

// The opaque interior: a lid (opaque but for a bowl cut from its lower edge)
// keeps a band along its top; an oval keeps a rectangle about its middle;
// nothing opaque enough keeps none. Every pixel of it, and its margin, is opaque.
TEST(InkOutlineTest, TheOpaqueInteriorHoldsOnlyOpaquePixels) {
    constexpr int kW = 200, kH = 120;
    auto picture = [](auto alphaAt) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(kW) * kH * 4);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                std::fill_n(&px[(static_cast<std::size_t>(y) * kW + x) * 4], 4, alphaAt(x, y));
        return px;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> pixels;
        bool found;
        bool band;  // a band across the whole width
    };
    const Case cases[] = {
        {"a lid", picture([](int x, int y) { return y > 90 + std::abs(x - 100) / 5 ? 0 : 255; }), true, true},
        {"an oval",
         picture([](int x, int y) { return std::hypot((x - 100) / 98.0, (y - 60) / 58.0) < 1 ? 255 : 0; }),
         true, false},
        {"a veil", picture([](int, int) { return 200; }), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto solid = findOpaqueInterior(c.pixels.data(), kW, 0, 0, kW, kH);
        ASSERT_EQ(solid.has_value(), c.found);
        if (!solid) continue;
        EXPECT_EQ(solid->width >= kW - 2 * kInkMargin, c.band);
        for (int y = static_cast<int>(solid->top()) - kInkMargin; y < solid->bottom() + kInkMargin; ++y)
            for (int x = static_cast<int>(solid->left()) - kInkMargin; x < solid->right() + kInkMargin; ++x)
                if (x >= 0 && y >= 0 && x < kW && y < kH) {
                    ASSERT_EQ(c.pixels[(static_cast<std::size_t>(y) * kW + x) * 4 + 3], 255) << x << "," << y;
                }
    }
}

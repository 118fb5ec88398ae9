#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <set>

#include "framework/utils/DisplayObjectUtils.h"
#include "platform/app/Environment.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite3D.h"
#include "platform/render/RenderTarget.h"
#include "platform/support/GLTestSupport.h"
#include "support/Snapshot.h"

using platform::Point;

namespace {

constexpr double PI = std::numbers::pi;
const double NaN = DisplayObjectUtils::NaN;

// Every builder reads the content scale factor; each test sets its own.
class DisplayObjectUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = platform::Environment::current().contentScaleFactor; }
    void TearDown() override { platform::Environment::current().contentScaleFactor = saved_; }
    static void setFactor(double s) { platform::Environment::current().contentScaleFactor = s; }

private:
    double saved_ = 1;
};

// The one image a baked sprite holds.
platform::Image* imageOf(const platform::DisplayObjectContainer& sprite, int index = 0) {
    return dynamic_cast<platform::Image*>(sprite.getChildAt(index));
}

// Premultiplied RGBA of a texture's CPU pixels.
std::array<int, 4> px(const platform::TexturePtr& t, int x, int y) {
    const auto& p = t->pixels();
    std::size_t i = (static_cast<std::size_t>(y) * t->nativeWidth() + x) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

int alphaAt(const platform::TexturePtr& t, int x, int y) {
    return px(t, x, y)[3];
}

// How many pixels of coverage a column holds between two rows (antialiasing counted by alpha).
double coverage(const platform::TexturePtr& t, int x, int fromY, int toY) {
    double sum = 0;
    for (int y = fromY; y < toY; ++y) sum += alphaAt(t, x, y) / 255.0;
    return sum;
}

void expectPoints(const std::vector<Point>& actual, const std::vector<Point>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << "point " << i;
    }
}

}  // namespace

TEST_F(DisplayObjectUtilsTest, BorderedCircleAtFactorTwoIsCentredInsideItsStroke) {
    setFactor(2);
    auto sprite = DisplayObjectUtils::createCircle(20, 0xFF0000, true, 1, 0xFFFFFF);
    auto image = imageOf(*sprite);
    ASSERT_TRUE(image);
    const auto& t = image->texture();
    EXPECT_EQ(t->nativeWidth(), 82);
    EXPECT_EQ(t->nativeHeight(), 82);
    EXPECT_DOUBLE_EQ(t->scale(), 2);
    EXPECT_TRUE(t->mipmaps());
    EXPECT_DOUBLE_EQ(sprite->width(), 41);
    // Fill at the centre (41, 41); the 2-pixel white stroke straddles radius 40, so rows 0..2 are white.
    EXPECT_EQ(px(t, 41, 41), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(px(t, 41, 1), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_GT(alphaAt(t, 81, 41), 240);  // the rightmost column, antialiased
    EXPECT_EQ(alphaAt(t, 3, 3), 0);
}

TEST_F(DisplayObjectUtilsTest, CircleColoursAndBorders) {
    setFactor(1);
    // No fill (-1): a ring only.
    auto ring = DisplayObjectUtils::createCircle(10, -1, true, 2, 0x00FF00);
    auto rt = imageOf(*ring)->texture();
    EXPECT_EQ(rt->nativeWidth(), 22);
    EXPECT_EQ(alphaAt(rt, 11, 11), 0);
    EXPECT_EQ(px(rt, 11, 1), (std::array<int, 4>{0, 255, 0, 255}));
    // Without a border the disc fills its 2r box and black is a colour like any other.
    auto disc = DisplayObjectUtils::createCircle(10, 0x000000, false);
    auto dt = imageOf(*disc)->texture();
    EXPECT_EQ(dt->nativeWidth(), 20);
    EXPECT_EQ(px(dt, 10, 10), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST_F(DisplayObjectUtilsTest, DropShadowCopiesSitBelowAndAlongTheAngle) {
    setFactor(2);
    auto circle =
        DisplayObjectUtils::createCircleWithDropShadow(60, 0xF7F8DB, 0x000000, 4, 0.785, 0.5, false);
    ASSERT_EQ(circle->numChildren(), 2);
    auto shadow = dynamic_cast<platform::Sprite*>(circle->getChildAt(0));
    auto face = dynamic_cast<platform::Sprite*>(circle->getChildAt(1));
    ASSERT_TRUE(shadow && face);
    EXPECT_NEAR(shadow->x(), std::cos(0.785) * 4, 1e-12);
    EXPECT_NEAR(shadow->y(), std::sin(0.785) * 4, 1e-12);
    EXPECT_DOUBLE_EQ(shadow->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(face->x(), 0);
    EXPECT_EQ(px(imageOf(*shadow)->texture(), 120, 120), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(px(imageOf(*face)->texture(), 120, 120), (std::array<int, 4>{0xF7, 0xF8, 0xDB, 255}));

    // The panel version: the shadow has no border, so it is the bare panel's size.
    auto card = DisplayObjectUtils::createRoundedRectangleWithDropShadow(85, 125, 0xDE9F9A, 0x68685C, 20, 20,
                                                                         5, 0.785, 1, true, 1, 0xFFFFFF);
    ASSERT_EQ(card->numChildren(), 2);
    auto cardShadow = dynamic_cast<platform::Sprite*>(card->getChildAt(0));
    auto cardFace = dynamic_cast<platform::Sprite*>(card->getChildAt(1));
    EXPECT_DOUBLE_EQ(cardShadow->width(), 85);
    EXPECT_DOUBLE_EQ(cardFace->width(), 86);
    EXPECT_NEAR(cardShadow->x(), std::cos(0.785) * 5, 1e-12);
}

TEST_F(DisplayObjectUtilsTest, RoundedRectangleCornersArePixelsAndTheBorderShiftsTheShape) {
    setFactor(2);
    auto plain = DisplayObjectUtils::createRoundedRectangle(40, 20, 0x333333, 20, 20, false);
    auto pt = imageOf(*plain)->texture();
    EXPECT_EQ(pt->nativeWidth(), 80);
    EXPECT_EQ(pt->nativeHeight(), 40);
    EXPECT_DOUBLE_EQ(plain->width(), 40);
    EXPECT_EQ(px(pt, 40, 20), (std::array<int, 4>{0x33, 0x33, 0x33, 255}));
    // A 20-pixel corner ellipse (not 40): the corner pixel is clear, 10 pixels in is filled.
    EXPECT_EQ(alphaAt(pt, 0, 0), 0);
    EXPECT_EQ(alphaAt(pt, 10, 10), 255);
    EXPECT_EQ(alphaAt(pt, 0, 20), 255);

    // A bordered one is moved by half its stroke: nothing is cut at the origin.
    auto bordered = DisplayObjectUtils::createRoundedRectangle(40, 20, 0x333333, 20, 20, true, 1, 0xFFFFFF);
    auto bt = imageOf(*bordered)->texture();
    EXPECT_EQ(bt->nativeWidth(), 82);
    EXPECT_EQ(bt->nativeHeight(), 42);
    EXPECT_EQ(px(bt, 41, 0), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(px(bt, 41, 1), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(px(bt, 41, 21), (std::array<int, 4>{0x33, 0x33, 0x33, 255}));
}

TEST_F(DisplayObjectUtilsTest, PolygonPointsFollowTheNegativeExtents) {
    struct Case {
        const char* what;
        int sides;
        double w, h, rotation;
        bool center;
        std::vector<Point> expected;
    };
    const Case cases[] = {
        {"triangle, not centred, turned pi/2: 30 wide, not 40",
         3,
         40,
         30,
         PI / 2,
         false,
         {{30, 0}, {0, 15}, {30, 30}}},
        {"triangle, centred, unturned: 40 wide, 22.5 high",
         3,
         40,
         30,
         0,
         true,
         {{20, 7.5}, {0, -15}, {-20, 7.5}}},
        {"square, not centred: fills (0, 0) to (40, 30)",
         4,
         40,
         30,
         0,
         false,
         {{40, 30}, {40, 0}, {0, 0}, {0, 30}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectPoints(DisplayObjectUtils::createPolygonPoints(c.sides, c.w, c.h, c.center, c.rotation),
                     c.expected);
    }
}

TEST_F(DisplayObjectUtilsTest, FilledSquareCoversItsWholeBoxAndBlackMeansNoFill) {
    setFactor(1);
    auto square = DisplayObjectUtils::createVectorPolygon(4, 40, 30, 0, 0xFFFFFF, NaN, false, 0x3366CC);
    auto bounds = square->getBounds();
    EXPECT_DOUBLE_EQ(bounds.x, 0);
    EXPECT_DOUBLE_EQ(bounds.y, 0);
    EXPECT_DOUBLE_EQ(bounds.width, 40);
    EXPECT_DOUBLE_EQ(bounds.height, 30);
    auto filled = DisplayObjectUtils::getTextureFromVectorShape(*square);
    EXPECT_EQ(filled->nativeWidth(), 40);
    EXPECT_EQ(filled->nativeHeight(), 30);
    for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 29}, {39, 29}, {20, 15}}) {
        EXPECT_EQ(px(filled, x, y), (std::array<int, 4>{0x33, 0x66, 0xCC, 255})) << x << "," << y;
    }

    // Fill colour 0 is "no fill": the outline is drawn, the inside stays clear.
    auto outline = DisplayObjectUtils::createVectorPolygon(4, 40, 30, 0, 0xFFFFFF, 4, false, 0x000000);
    auto ot = DisplayObjectUtils::getTextureFromVectorShape(*outline);
    EXPECT_EQ(alphaAt(ot, ot->nativeWidth() / 2, ot->nativeHeight() / 2), 0);
    EXPECT_EQ(alphaAt(ot, 1, ot->nativeHeight() / 2), 255);
    // Neither stroke nor fill: nothing at all.
    auto nothing = DisplayObjectUtils::createVectorPolygon(4, 40, 30, 0, 0xFFFFFF, 0, false, std::nullopt);
    EXPECT_TRUE(nothing->isEmpty());
}

TEST_F(DisplayObjectUtilsTest, CurvedPolygonSidesBulgeOutwards) {
    auto straight =
        DisplayObjectUtils::createVectorPolygon(5, 100, 100, 0, 0xFFFFFF, 1, false, 0xFF0000, false);
    auto curved = DisplayObjectUtils::createVectorPolygon(5, 100, 100, 0, 0xFFFFFF, 1, false, 0xFF0000, true);
    EXPECT_GT(curved->getBounds().width, straight->getBounds().width + 2);
    EXPECT_GT(curved->getBounds().height, straight->getBounds().height + 2);
}

TEST_F(DisplayObjectUtilsTest, DashedLineKeepsTheLowerHalfOfItsStroke) {
    setFactor(1);
    auto line = DisplayObjectUtils::createDashedLine(100, 6, 0xFFFFFF, 10);
    auto t = imageOf(*line)->texture();
    EXPECT_EQ(t->nativeHeight(), 3);
    EXPECT_EQ(t->nativeWidth(), 97);  // the last dash ends at 90 + 7.5
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(alphaAt(t, i * 10 + 1, 1), 255);  // dash from 10 i to 10 i + 7.5
        EXPECT_EQ(alphaAt(t, i * 10 + 6, 2), 255);
        if (i < 9) {
            EXPECT_EQ(alphaAt(t, i * 10 + 8, 1), 0);  // gap from 10 i + 7.5 to 10 (i + 1)
        }
    }
    // At factor 2 the same line is twice as many pixels and the same size in points.
    setFactor(2);
    auto sharp = DisplayObjectUtils::createDashedLine(100, 6, 0xFFFFFF, 10);
    EXPECT_EQ(imageOf(*sharp)->texture()->nativeHeight(), 6);
    EXPECT_DOUBLE_EQ(sharp->height(), 3);
}

TEST_F(DisplayObjectUtilsTest, DottedEllipseSharesOneTextureAcrossItsRing) {
    setFactor(2);
    std::vector<platform::TexturePtr> queue;
    auto ring = DisplayObjectUtils::createDottedEllipse(50, 30, 28, 3, 0x5BB68F, NaN, 0.4, &queue);
    ASSERT_EQ(ring->numChildren(), 28);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0]->nativeWidth(), 12);  // radius 3 at factor 2
    std::set<const platform::Texture*> textures;
    const double step = 2 * PI / 28;
    for (int i = 0; i < 28; ++i) {
        SCOPED_TRACE(i);
        auto dot = dynamic_cast<platform::Sprite*>(ring->getChildAt(i));
        ASSERT_TRUE(dot);
        textures.insert(imageOf(*dot)->texture().get());
        EXPECT_DOUBLE_EQ(dot->scaleX(), 1);
        EXPECT_DOUBLE_EQ(dot->scaleY(), 0.4);
        EXPECT_NEAR(dot->x(), std::cos(step * i) * 50, 1e-9);
        EXPECT_NEAR(dot->y(), std::sin(step * i) * 30, 1e-9);
        EXPECT_NEAR(std::remainder(dot->rotation() - step * i, 2 * PI), 0, 1e-9);
        // Pivot at the dot's centre (6 pixels = 3 points).
        EXPECT_DOUBLE_EQ(dot->pivotX(), 3);
        EXPECT_DOUBLE_EQ(dot->pivotY(), 3);
    }
    EXPECT_EQ(textures.size(), 1u);
    EXPECT_EQ(*textures.begin(), queue[0].get());
}

TEST_F(DisplayObjectUtilsTest, VariableEllipseStrokeSwingsBetweenFortyAndAHundredPercent) {
    // Thickness 3 with 60 % variation: 1.2 points at the top (sin = -1), 3 at the
    // bottom, 2.1 at the sides. Measured at factor 4, where a point is 4 pixels
    // and the antialiased seams between the 300 segments weigh little.
    setFactor(4);
    auto ring = DisplayObjectUtils::createVectorEllipse(0, 0, 60, 40, 0x14263B, 3, 60, NaN);
    ASSERT_EQ(ring->numChildren(), 1);
    const auto& shape = ring->children()[0];
    // Centred on (0, 0), then moved into positive space with its outer edge inside the axes.
    const double t = 12, cx = ((std::sin(PI) * t / 2 + t) * 0.6 + 0.4 * t) / 2;
    EXPECT_NEAR(shape->x, 120 + cx, 1e-9);
    auto bounds = ring->getBounds();
    EXPECT_GT(bounds.x, 0);
    EXPECT_GT(bounds.y, 0);

    auto texture = imageOf(*DisplayObjectUtils::getSpriteFromVectorShape(*ring))->texture();
    const int column = static_cast<int>(shape->x), middle = static_cast<int>(shape->y);
    const int w = texture->nativeWidth(), h = texture->nativeHeight();
    double left = 0, right = 0;
    for (int x = 0; x < w / 2; ++x) left += alphaAt(texture, x, middle) / 255.0;
    for (int x = w / 2; x < w; ++x) right += alphaAt(texture, x, middle) / 255.0;
    EXPECT_NEAR(coverage(texture, column, 0, middle) / 4, 1.2, 0.15);
    EXPECT_NEAR(coverage(texture, column, middle, h) / 4, 3.0, 0.15);
    EXPECT_NEAR(left / 4, 2.1, 0.15);
    EXPECT_NEAR(right / 4, 2.1, 0.15);

    // An offset of pi turns the swing round: thickest at the top.
    auto turned = DisplayObjectUtils::createVectorEllipse(0, 0, 60, 40, 0x14263B, 3, 60, PI);
    auto tt = imageOf(*DisplayObjectUtils::getSpriteFromVectorShape(*turned))->texture();
    const auto& ts = turned->children()[0];
    const int tc = static_cast<int>(ts->x), tm = static_cast<int>(ts->y);
    EXPECT_GT(coverage(tt, tc, 0, tm), coverage(tt, tc, tm, tt->nativeHeight()) + 4);
}

TEST_F(DisplayObjectUtilsTest, PlainEllipseUsesTheBoxAndFilledOnesMoveByHalfTheStroke) {
    setFactor(2);
    auto plain = DisplayObjectUtils::createVectorEllipse(0, 0, 20, 10, 0xFFFFFF, 1);
    auto pb = plain->getBounds();
    EXPECT_NEAR(pb.x, -1, 1e-9);  // the 2-pixel stroke straddles the 40 x 20 box
    EXPECT_NEAR(pb.width, 42, 1e-9);
    auto orb = DisplayObjectUtils::createVectorEllipse(0, 0, 20, 10, 0xFF9748, 1, NaN, NaN, 0xFF9748);
    auto ob = orb->getBounds();
    EXPECT_NEAR(ob.x, 0, 1e-9);
    EXPECT_NEAR(ob.y, 0, 1e-9);
    auto t = imageOf(*DisplayObjectUtils::getSpriteFromVectorShape(*orb))->texture();
    EXPECT_EQ(px(t, 21, 11), (std::array<int, 4>{0xFF, 0x97, 0x48, 255}));
}

TEST_F(DisplayObjectUtilsTest, GradientShapes) {
    setFactor(2);
    // Default colours black to white; radial with no matrix fills a 2r box.
    auto disc =
        DisplayObjectUtils::createVectorGradientCircle(10, {}, {}, {}, platform::GradientType::Radial);
    auto t = DisplayObjectUtils::getTextureFromVectorShape(*disc);
    EXPECT_EQ(t->nativeWidth(), 40);
    auto centre = px(t, 20, 20);
    EXPECT_LT(centre[0], 10);
    EXPECT_EQ(centre[3], 255);
    EXPECT_GT(px(t, 20, 1)[0], 220);

    // The gradient polygon: reflected between its two colours, no stroke, no cut at the origin when
    // uncentred.
    auto petal = DisplayObjectUtils::createVectorGradientPolygon(3, 60, 40, PI / 2, {0xFF0000, 0x0000FF},
                                                                 false, false);
    auto b = petal->getBounds();
    EXPECT_NEAR(b.x, 0, 1e-9);
    EXPECT_NEAR(b.y, 0, 1e-9);
    auto pt = DisplayObjectUtils::getTextureFromVectorShape(*petal);
    auto mid = px(pt, 30, 20);
    EXPECT_EQ(mid[3], 255);
    EXPECT_EQ(mid[1], 0);
    EXPECT_GT(mid[0] + mid[2], 200);
}

TEST_F(DisplayObjectUtilsTest, BakesSizeByExtentOrBySize) {
    setFactor(1);
    platform::VectorShape shape;
    shape.beginFill(0xFFFFFF);
    shape.drawRect(10, 10, 20, 20);
    shape.endFill();
    // The sprite bake reaches the far edges: 30 x 30 with the square in its lower right.
    auto sprite = DisplayObjectUtils::getSpriteFromVectorShape(shape, true);
    EXPECT_TRUE(sprite->isFlattened());
    auto st = imageOf(*sprite)->texture();
    EXPECT_EQ(st->nativeWidth(), 30);
    EXPECT_EQ(alphaAt(st, 5, 5), 0);
    EXPECT_EQ(alphaAt(st, 25, 25), 255);
    // The texture bake is the bounds' size, drawn at the shape's own coordinates.
    auto tt = DisplayObjectUtils::getTextureFromVectorShape(shape);
    EXPECT_EQ(tt->nativeWidth(), 20);
    EXPECT_EQ(alphaAt(tt, 5, 5), 0);
    EXPECT_EQ(alphaAt(tt, 15, 15), 255);
}

TEST_F(DisplayObjectUtilsTest, CenteringARegistrationPointCentresTheBounds) {
    auto shape = std::make_shared<platform::VectorShape>();
    shape->beginFill(0xFFFFFF);
    shape->drawRect(10, 20, 40, 30);
    shape->endFill();
    auto container = DisplayObjectUtils::centerVectorShapeRegistrationPoint(shape);
    auto b = container->getBounds();
    EXPECT_NEAR(b.x, -20, 1e-9);
    EXPECT_NEAR(b.y, -15, 1e-9);
}

TEST_F(DisplayObjectUtilsTest, SpritesBakeIntoRenderTexturesAnd3DSprites) {
    ASSERT_NE(gltest::context(), nullptr);
    setFactor(2);
    auto disc = DisplayObjectUtils::createCircle(20, 0xFFFF33, false);
    auto texture = DisplayObjectUtils::getTextureFromSprite(*disc);
    ASSERT_TRUE(texture);
    EXPECT_DOUBLE_EQ(texture->width(), 40);
    EXPECT_DOUBLE_EQ(texture->height(), 40);
    EXPECT_EQ(texture->nativeWidth(), 80);
    auto* target = dynamic_cast<platform::RenderTarget*>(texture.get());
    ASSERT_NE(target, nullptr);
    const auto pixels = testsupport::readBack(*target);
    EXPECT_TRUE(gltest::near(pixels.at(40, 40), {255, 255, 0x33, 255}));
    EXPECT_EQ(pixels.at(1, 1).a, 0);
    texture->dispose();

    platform::VectorShape shape;
    shape.beginFill(0xFFFFFF);
    shape.drawRect(0, 0, 30.6, 10.2);
    shape.endFill();
    auto sprite3D = DisplayObjectUtils::getSprite3DFromVectorShape(shape);
    ASSERT_EQ(sprite3D->numChildren(), 1);
    auto* image = imageOf(*sprite3D);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->texture()->nativeWidth(), 30);  // fractions dropped
    EXPECT_EQ(image->texture()->nativeHeight(), 10);
    EXPECT_DOUBLE_EQ(image->texture()->scale(), 2);
}

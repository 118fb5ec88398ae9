#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite3D.h"
#include "platform/display/Stage.h"
#include "platform/render/Painter.h"
#include "platform/support/GLTestSupport.h"
#include "support/Snapshot.h"

using namespace platform;
using gltest::kSize;
using gltest::near;
using gltest::pixel;
using gltest::Rgba;

namespace {

constexpr double kPi = std::numbers::pi;

class Sprite3DTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(gltest::context(), nullptr); }
    void render(Stage& stage) { painter.renderFrame(stage, kSize, kSize); }

    // The perspective written out independently: the eye in front of the
    // stage centre at the focal length of a 1 rad field of view.
    static double focal() { return kSize / (2 * std::tan(0.5)); }
    static Point seen(double x, double y, double z) {
        const double k = focal() / (focal() + z), c = kSize / 2.0;
        return {c + (x - c) * k, c + (y - c) * k};
    }

    // The first and last columns of row y holding something other than black.
    static std::pair<int, int> litColumns(int y) {
        const auto row = testsupport::readFramebuffer(y, 1);
        int first = -1, last = -1;
        for (int x = 0; x < kSize; ++x) {
            auto p = row.at(x, 0);
            if (p.r + p.g + p.b > 200) {
                if (first < 0) first = x;
                last = x;
            }
        }
        return {first, last};
    }

    Painter painter;
};

void expectBounds(const Rectangle& actual, double left, double top, double right, double bottom,
                  double tol = 1e-6) {
    EXPECT_NEAR(actual.left(), left, tol);
    EXPECT_NEAR(actual.top(), top, tol);
    EXPECT_NEAR(actual.right(), right, tol);
    EXPECT_NEAR(actual.bottom(), bottom, tol);
}

}  // namespace

TEST_F(Sprite3DTest, PerspectiveIsDocumentedAndKeepsTheStagePlane) {
    const Perspective p = Perspective::forStage(512, 384);
    EXPECT_NEAR(p.focalLength(), 512 / (2 * std::tan(0.5)), 1e-9);
    const Point c = p.centre();
    EXPECT_DOUBLE_EQ(c.x, 256);
    EXPECT_DOUBLE_EQ(c.y, 192);
    const Point flat = p.project({10, 20, 0});
    EXPECT_DOUBLE_EQ(flat.x, 10);
    EXPECT_DOUBLE_EQ(flat.y, 20);
    // One focal length further away everything halves towards the centre.
    const Point far = p.project({0, 0, p.focalLength()});
    EXPECT_NEAR(far.x, 128, 1e-9);
    EXPECT_NEAR(far.y, 96, 1e-9);
}

// A 20 x 20 square at (10, 22) turned about the y axis through its left edge:
// its far edge swings towards the eye and shows where the perspective puts it.
TEST_F(Sprite3DTest, RotationYNarrowsASquareAsThePerspectivePredicts) {
    for (double angle : {0.0, kPi / 3, -kPi / 4}) {
        SCOPED_TRACE(angle);
        Stage stage(kSize, kSize, 0x000000);
        auto card = make<Sprite3D>();
        card->setPosition(10, 22);
        card->setRotationY(angle);
        card->addChild(make<Quad>(20, 20, 0xFFFFFF));
        stage.addChild(card);

        const double farX = 10 + 20 * std::cos(angle), farZ = -20 * std::sin(angle);
        const Point farTop = seen(farX, 22, farZ), farBottom = seen(farX, 42, farZ);
        const Rectangle b = card->getBounds(&stage);
        expectBounds(b, std::min(10.0, farTop.x), std::min(22.0, farTop.y), std::max(10.0, farTop.x),
                     std::max(42.0, farBottom.y));
        EXPECT_NEAR(card->width(), std::abs(farTop.x - 10), 1e-6) << "width seen from the parent";
        if (angle != 0) {
            EXPECT_LT(card->width(), 20);
        }

        render(stage);
        auto [first, last] = litColumns(32);
        EXPECT_NEAR(first, b.left(), 1.0);
        EXPECT_NEAR(last + 1, b.right(), 1.0);
    }
}

TEST_F(Sprite3DTest, RotationXTiltsTowardsTheEyeAndZPushesAway) {
    Stage stage(kSize, kSize, 0x000000);
    auto tilted = make<Sprite3D>();
    tilted->setPosition(22, 10);
    tilted->setRotationX(-kPi / 3);
    tilted->addChild(make<Quad>(20, 20, 0xFFFFFF));
    stage.addChild(tilted);
    // Negative rotationX lifts the lower edge towards the eye (z < 0), as the strip bend expects.
    const Point lower = seen(22, 10 + 20 * std::cos(kPi / 3), -20 * std::sin(kPi / 3));
    const Rectangle b = tilted->getBounds(nullptr);
    EXPECT_NEAR(b.bottom(), lower.y, 1e-6);
    EXPECT_NEAR(b.top(), 10, 1e-6);
    EXPECT_LT(b.left(), 22) << "the near edge shows wider";

    auto away = make<Sprite3D>();
    away->setZ(focal());
    away->addChild(make<Quad>(kSize, kSize, 0xFFFFFF));
    stage.addChild(away);  // measured through its stage's perspective
    expectBounds(away->getBounds(nullptr), 16, 16, 48, 48);
}

// 3D sprites inside a moved 2D container and inside each other: the chain of
// transforms composes before the single projection, and bounds can be asked
// for in any space.
TEST_F(Sprite3DTest, NestedSpritesComposeBeforeTheProjection) {
    Stage stage(kSize, kSize, 0x000000);
    auto holder = make<Sprite>();
    holder->setPosition(4, 0);
    stage.addChild(holder);
    auto outer = make<Sprite3D>();
    outer->setPosition(10, 10);
    outer->setZ(20);
    holder->addChild(outer);
    auto inner = make<Sprite3D>();
    inner->setPivotX(5);
    inner->setX(5);
    inner->setZ(-10);
    inner->setRotationY(kPi / 2);  // edge-on: a line at stage x = 19, from z = 15 to z = 5
    auto side = make<Quad>(10, 10, 0xFFFFFF);
    inner->addChild(side);
    outer->addChild(inner);
    auto face = make<Quad>(10, 10, 0xFFFFFF);
    outer->addChild(face);

    // face: z = 20 at stage x 14..24, y 10..20. inner: pivot 5 turned to z 5 -> -5 about x = 19.
    const Point faceTopLeft = seen(14, 10, 20), faceBottomRight = seen(24, 20, 20);
    // The side's near end (z = 20 - 15 = 5) shows the tallest.
    const Point sideNearTop = seen(19, 10, 5), sideNearBottom = seen(19, 20, 5);
    const Rectangle b = outer->getBounds(&stage);
    EXPECT_NEAR(b.left(), faceTopLeft.x, 1e-6);
    EXPECT_NEAR(b.right(), faceBottomRight.x, 1e-6);
    EXPECT_NEAR(b.top(), std::min(faceTopLeft.y, sideNearTop.y), 1e-6);
    EXPECT_NEAR(b.bottom(), std::max(faceBottomRight.y, sideNearBottom.y), 1e-6);

    const Rectangle inHolder = outer->getBounds(holder.get());
    EXPECT_NEAR(inHolder.left(), b.left() - 4, 1e-6) << "the 2D parent's space is the stage moved by 4";
    EXPECT_NEAR(inHolder.width, b.width, 1e-6);
    const Rectangle own = outer->getBounds(outer.get());
    EXPECT_NEAR(own.left(), 0, 1e-6) << "the face lies in the sprite's own plane";
    EXPECT_NEAR(own.right(), 10, 1e-6);

    render(stage);
    // Row 20 crosses the face; the side is edge-on and covers no pixels.
    auto [first, last] = litColumns(20);
    EXPECT_NEAR(first, b.left(), 1.0);
    EXPECT_NEAR(last + 1, b.right(), 1.0);
}

// With no depth and no turn a 3D sprite draws and measures like a 2D sprite.
TEST_F(Sprite3DTest, FlatSpriteMatchesTwoDimensions) {
    Stage stage(kSize, kSize, 0x000000);
    auto flat = make<Sprite3D>();
    flat->setPosition(8, 8);
    flat->setScale(2);
    flat->setRotationZ(kPi / 2);
    flat->addChild(make<Quad>(8, 4, 0xFF0000));
    stage.addChild(flat);
    expectBounds(flat->getBounds(&stage), 0, 8, 8, 24);
    render(stage);
    EXPECT_TRUE(near(pixel(4, 12), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(10, 12), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(4, 26), {0, 0, 0, 255}));
}

#include <gtest/gtest.h>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderTexture.h"
#include "platform/support/GLTestSupport.h"
#include "support/Snapshot.h"

using namespace platform;
using gltest::kSize;
using gltest::near;
using gltest::pixel;
using gltest::Rgba;

namespace {

class RenderTextureTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(gltest::context(), nullptr); }
};

Rgba texel(RenderTexture& texture, int x, int y) {
    return testsupport::readBack(texture).at(x, y);
}

}  // namespace

// A filled texture with holes cut by erasing shapes: fully where the eraser is
// opaque, by its alpha where it is not.
TEST_F(RenderTextureTest, EraseCutsHolesThatReadBackTransparent) {
    auto canvas = RenderTexture::create(32, 32, 1);
    Quad fill(32, 32, 0xFF0000);
    canvas->draw(fill);
    Quad hole(8, 8, 0x00FF00);
    hole.setPosition(4, 4);
    canvas->draw(hole, nullptr, 1.0, BlendMode::Erase);
    Quad faintHole(8, 8, 0x00FF00);
    faintHole.setPosition(20, 20);
    faintHole.setAlpha(0.5);
    faintHole.setBlendMode(BlendMode::Erase);
    canvas->draw(faintHole);

    EXPECT_TRUE(near(texel(*canvas, 8, 8), {0, 0, 0, 0})) << "inside the hole";
    EXPECT_TRUE(near(texel(*canvas, 4, 4), {0, 0, 0, 0})) << "the hole's first pixel";
    EXPECT_TRUE(near(texel(*canvas, 12, 8), {255, 0, 0, 255})) << "just right of the hole";
    EXPECT_TRUE(near(texel(*canvas, 24, 24), {128, 0, 0, 128})) << "half erased";
    EXPECT_TRUE(near(texel(*canvas, 30, 2), {255, 0, 0, 255}));
    EXPECT_EQ(hole.blendMode(), BlendMode::Auto) << "the draw's mode is for that draw only";

    canvas->clear(0x0000FF, 1.0);
    EXPECT_TRUE(near(texel(*canvas, 8, 8), {0, 0, 255, 255}));
    canvas->clear();
    EXPECT_TRUE(near(texel(*canvas, 8, 8), {0, 0, 0, 0}));
}

// Drawn with a matrix and an alpha, at two pixels per point, then shown on the
// stage through an image: the top left of the texture is the top left on screen.
TEST_F(RenderTextureTest, DrawsWithMatrixAndAlphaAndShowsAsAnImage) {
    auto canvas = RenderTexture::create(16, 16, 2);
    EXPECT_EQ(canvas->nativeWidth(), 32);
    EXPECT_DOUBLE_EQ(canvas->width(), 16);
    Quad square(4, 4, 0xFFFFFF);
    square.setPosition(100, 100);  // replaced by the matrix
    const Matrix placeAndGrow{2, 0, 0, 2, 0, 0};
    canvas->draw(square, &placeAndGrow, 0.5);
    EXPECT_TRUE(near(texel(*canvas, 2, 2), {128, 128, 128, 128}));
    EXPECT_TRUE(near(texel(*canvas, 17, 2), {0, 0, 0, 0})) << "8 points = 16 pixels wide";

    Stage stage(kSize, kSize, 0x000000);
    auto image = make<Image>(canvas);
    image->setScale(2);
    stage.addChild(image);
    Painter painter;
    painter.renderFrame(stage, kSize, kSize);
    EXPECT_TRUE(near(pixel(4, 4), {128, 128, 128, 255}));
    EXPECT_TRUE(near(pixel(4, 20), {0, 0, 0, 255})) << "below the square";
    EXPECT_TRUE(near(pixel(20, 4), {0, 0, 0, 255})) << "right of the square";
}

// The baking helper: a texture of the sprite's width by height, drawn with the
// sprite's own position, rotation and scale.
TEST_F(RenderTextureTest, FromDisplayObjectBakesASpriteAtItsSize) {
    auto sprite = make<Sprite>();
    auto left = make<Quad>(5, 10, 0xFF0000);
    auto right = make<Quad>(5, 10, 0x0000FF);
    right->setX(5);
    sprite->addChild(left);
    sprite->addChild(right);
    sprite->setScale(2);
    auto baked = RenderTexture::fromDisplayObject(*sprite, 1);
    EXPECT_DOUBLE_EQ(baked->width(), 20);
    EXPECT_DOUBLE_EQ(baked->height(), 20);
    EXPECT_TRUE(near(texel(*baked, 2, 18), {255, 0, 0, 255}));
    EXPECT_TRUE(near(texel(*baked, 17, 1), {0, 0, 255, 255}));

    // Turned a quarter about its origin the 10 x 10 sprite lies at x = -10..0:
    // the texture has its size, while the drawing lands outside it.
    sprite->setScale(1);
    sprite->setRotation(std::acos(-1.0) / 2);
    auto turned = RenderTexture::fromDisplayObject(*sprite, 1);
    EXPECT_DOUBLE_EQ(turned->width(), 10);
    EXPECT_DOUBLE_EQ(turned->height(), 10);
    EXPECT_TRUE(near(texel(*turned, 5, 5), {0, 0, 0, 0}));
}

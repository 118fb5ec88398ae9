#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/Strip3dBend.h"
#include "platform/display/Perspective.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/draw/VectorGraphics.h"
#include "platform/render/Painter.h"
#include "platform/support/GLTestSupport.h"

using platform::Sprite3D;
using platform::VectorShape;

namespace {

// A filled rectangle from (0, 0): its bounds are exactly its size.
std::shared_ptr<VectorShape> box(double w, double h, std::uint32_t color = 0xFF0000) {
    auto shape = std::make_shared<VectorShape>();
    shape->beginFill(color);
    shape->drawRect(0, 0, w, h);
    shape->endFill();
    return shape;
}

// The image inside a strip's flattened holder sprite.
platform::Image* stripImage(const Strip3dBend& bend, int index) {
    auto* holder = dynamic_cast<platform::Sprite*>(bend.strips()[index]->getChildAt(0));
    if (!holder || !holder->isFlattened()) return nullptr;
    return dynamic_cast<platform::Image*>(holder->getChildAt(0));
}

}  // namespace

TEST(Strip3dBendTest, CutsARoundedRasterAndCentresOneStripsShownSize) {
    auto picture = box(37, 50);
    Strip3dBend bend(*picture, 3, 1);
    EXPECT_EQ(bend.segmentsW(), 1u);
    EXPECT_EQ(bend.segmentsH(), 3u);
    EXPECT_EQ(bend.wide(), 39u);
    EXPECT_EQ(bend.high(), 17u);
    ASSERT_EQ(bend.strips().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        auto* image = stripImage(bend, i);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->texture()->nativeWidth(), 39);
        EXPECT_EQ(image->texture()->nativeHeight(), 17);
        EXPECT_DOUBLE_EQ(image->texture()->scale(), 0.96);
        EXPECT_TRUE(image->texture()->mipmaps());
    }
    // int(39 / 0.96) by int(17 / 0.96): one strip's shown size, not the picture's.
    EXPECT_EQ(bend.sourceW(), 40u);
    EXPECT_EQ(bend.sourceH(), 17u);
    EXPECT_DOUBLE_EQ(bend.plane()->x(), -20);
    EXPECT_DOUBLE_EQ(bend.plane()->y(), -8.5);
    // Read before any write: 0, with the strips still stacked at the origin.
    EXPECT_EQ(bend.bend(), 0);
    for (const auto& strip : bend.strips()) EXPECT_EQ(strip->y(), 0);
}

TEST(Strip3dBendTest, StripTexturesHoldTheirSliceOfThePicture) {
    // Top third red, the rest blue; a 30 x 30 picture in 3 rows of 10.
    auto picture = std::make_shared<platform::VectorContainer>();
    picture->addChild(box(30, 30, 0x0000FF));
    picture->addChild(box(30, 10, 0xFF0000));
    Strip3dBend bend(*picture, 3, 1);
    auto colourOf = [&](int strip) {
        const auto& px = stripImage(bend, strip)->texture()->pixels();
        const std::size_t mid = (5 * 30 + 15) * 4;
        return gltest::Rgba{px[mid], px[mid + 1], px[mid + 2], px[mid + 3]};
    };
    EXPECT_TRUE(gltest::near(colourOf(0), {255, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(colourOf(1), {0, 0, 255, 255}));
    EXPECT_TRUE(gltest::near(colourOf(2), {0, 0, 255, 255}));
}

TEST(Strip3dBendTest, HorizontalStripsChainEdgeToEdge) {
    auto picture = box(30, 30);
    Strip3dBend bend(*picture, 3, 1);
    const double h = bend.high();

    bend.setBend(1);
    EXPECT_EQ(bend.bend(), 1);
    const auto& s = bend.strips();
    EXPECT_NEAR(s[0]->rotationX(), 0, 1e-12);
    EXPECT_NEAR(s[1]->rotationX(), -M_PI / 3, 1e-12);
    EXPECT_NEAR(s[2]->rotationX(), -2 * M_PI / 3, 1e-12);
    EXPECT_NEAR(s[1]->y(), h, 1e-9);
    EXPECT_NEAR(s[1]->z(), 0, 1e-9);
    EXPECT_NEAR(s[2]->y(), 1.5 * h, 1e-9);
    EXPECT_NEAR(s[2]->z(), -h * std::sin(M_PI / 3), 1e-9);

    // The other way round mirrors rotation and depth, not the run down the picture.
    bend.setBend(-1);
    EXPECT_NEAR(s[2]->rotationX(), 2 * M_PI / 3, 1e-12);
    EXPECT_NEAR(s[2]->y(), 1.5 * h, 1e-9);
    EXPECT_NEAR(s[2]->z(), h * std::sin(M_PI / 3), 1e-9);

    bend.setBend(0);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(s[r]->rotationX(), 0);
        EXPECT_NEAR(s[r]->y(), r * h, 1e-9);
        EXPECT_NEAR(s[r]->z(), 0, 1e-9);
    }
    // Offset 0 keeps the plane at minus half the reference size whatever the bend.
    EXPECT_DOUBLE_EQ(bend.plane()->x(), -0.5 * bend.sourceW());
    EXPECT_DOUBLE_EQ(bend.plane()->y(), -0.5 * bend.sourceH());
}

TEST(Strip3dBendTest, VerticalStripsTurnAboutYAndAnOffsetReversesTheCurl) {
    platform::Perspective::setCurrent(platform::Perspective::forStage(512, 384));
    auto picture = box(40, 20);
    Strip3dBend bend(*picture, 4, 0, 0.5);
    EXPECT_EQ(bend.segmentsW(), 4u);
    EXPECT_EQ(bend.segmentsH(), 1u);
    EXPECT_EQ(bend.wide(), 10u);
    EXPECT_EQ(bend.high(), 20u);
    bend.setBend(1);
    const auto& s = bend.strips();
    const double w = bend.wide();
    double x = 0, z = 0;
    for (unsigned c = 0; c < 4; ++c) {
        EXPECT_NEAR(s[c]->rotationY(), M_PI * (c / 4.0 - 0.5), 1e-12) << c;
        if (c > 0) {
            const double prev = M_PI * ((c - 1) / 4.0 - 0.5);
            // Columns past the middle step the other way in depth.
            const double sign = c > 2 ? -1 : 1;
            x += std::cos(prev) * w;
            z += std::abs(std::sin(prev)) * w * sign;
        }
        EXPECT_NEAR(s[c]->x(), x, 1e-9) << c;
        EXPECT_NEAR(s[c]->z(), z, 1e-9) << c;
    }
    // With an offset the plane is shifted by that fraction of the size change
    // (measured before the move, so perspective makes it inexact here).
    const double refW = bend.sourceW(), refH = bend.sourceH();
    EXPECT_NEAR(bend.plane()->x(), -refW * 0.5 + (refW - bend.plane()->width()) * 0.5, 0.5);
    EXPECT_NEAR(bend.plane()->y(), -refH * 0.5 + (refH - bend.plane()->height()) * 0.5, 0.5);
}

TEST(Strip3dBendTest, DisposeTexturesReleasesEveryStripTexture) {
    auto picture = box(30, 30);
    auto bend = platform::make<Strip3dBend>(*picture, 3, 1);
    std::vector<platform::TexturePtr> textures;
    for (int i = 0; i < 3; ++i) textures.push_back(stripImage(*bend, i)->texture());
    const auto plane = bend->plane();
    const auto strips = bend->strips();
    bend->disposeTextures();
    EXPECT_EQ(bend->numChildren(), 0);
    EXPECT_TRUE(plane->isDisposed());
    for (const auto& strip : strips) EXPECT_TRUE(strip->isDisposed());
    for (const auto& t : textures) EXPECT_TRUE(t->isDisposed());
    bend->setBend(0.5);  // harmless after release
    EXPECT_EQ(bend->bend(), 0.5);
}

TEST(Strip3dBendTest, ABentPictureShowsShorterOnScreen) {
    ASSERT_NE(gltest::context(), nullptr);
    constexpr int kSize = gltest::kSize;
    platform::Stage stage(kSize, kSize, 0x000000);
    auto picture = box(30, 30, 0xFFFFFF);
    auto bend = platform::make<Strip3dBend>(*picture, 6, 1);
    stage.addChild(bend);
    bend->setX(kSize / 2.0);
    bend->setY(kSize / 4.0);
    platform::Painter painter;
    // The plane's top strip is centred on the sprite's origin; count lit rows down the middle.
    auto litRows = [&] {
        painter.renderFrame(stage, kSize, kSize);
        int rows = 0;
        for (int y = 0; y < kSize; ++y)
            if (gltest::pixel(kSize / 2, y).r > 128) ++rows;
        return rows;
    };
    bend->setBend(0);
    const int flat = litRows();
    EXPECT_NEAR(flat, 30 / 0.96, 3);
    bend->setBend(1);
    const int curled = litRows();
    EXPECT_GT(curled, 0);
    EXPECT_LT(curled, flat * 0.75);
    bend->disposeTextures();
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/draw/Bake.h"
#include "platform/support/GLTestSupport.h"
#include "platform/textures/Texture.h"
#include "support/Snapshot.h"

using namespace platform;

namespace {

// A ring: an opaque orange picture with an elliptical hole in its middle, the
// hole's edge soft over two pixels, as a baked vector ring is.
std::vector<std::uint8_t> ring(int width, int height, double holeRx, double holeRy) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = (x + 0.5 - width / 2.0) / holeRx, dy = (y + 0.5 - height / 2.0) / holeRy;
            const double edge = (std::sqrt(dx * dx + dy * dy) - 1) * std::min(holeRx, holeRy) / 2;
            const double a = std::clamp(edge, 0.0, 1.0);
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(std::lround(230 * a));
            p[1] = static_cast<std::uint8_t>(std::lround(120 * a));
            p[2] = static_cast<std::uint8_t>(std::lround(40 * a));
            p[3] = static_cast<std::uint8_t>(std::lround(255 * a));
        }
    }
    return px;
}

// The nearest pixel to (x, y) that is not fully transparent, as a distance in whole pixels.
int distanceToInk(const std::vector<std::uint8_t>& px, int width, int height, int x, int y) {
    int best = 1 << 20;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            if (px[(static_cast<std::size_t>(j) * width + i) * 4 + 3] != 0)
                best = std::min(best, std::max(std::abs(i - x), std::abs(j - y)));
    return best;
}

class ClearInteriorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(gltest::context(), nullptr); }
};

}  // namespace

// Only large pictures with a large clear middle get a clear interior, and every
// pixel of it is transparent with room for filtering around it.
TEST_F(ClearInteriorTest, FoundOnlyInsideLargeHoles) {
    struct Case {
        const char* what;
        int width, height;
        double holeRx, holeRy;
        bool found;
    };
    const Case cases[] = {
        {"a wide ring", 240, 160, 100, 60, true},        {"a round ring", 200, 200, 80, 80, true},
        {"a small hole", 240, 240, 30, 30, false},       {"a small picture", 100, 100, 45, 45, false},
        {"no hole at all", 200, 200, 0.01, 0.01, false},
    };
    for (const Case& c : cases) {
        const auto px = ring(c.width, c.height, c.holeRx, c.holeRy);
        const auto clear = findClearInterior(px.data(), c.width, c.height);
        ASSERT_EQ(clear.has_value(), c.found) << c.what;
        if (!clear) continue;
        // Wider than a square in the wide ring: the rectangle grows along the hole.
        EXPECT_GT(clear->width, c.holeRx) << c.what;
        for (int y = static_cast<int>(clear->y); y < clear->bottom(); y += 7)
            for (int x = static_cast<int>(clear->x); x < clear->right(); x += 7)
                ASSERT_GE(distanceToInk(px, c.width, c.height, x, y), 4) << c.what << " at " << x << "," << y;
    }
    // The wide ring's corners of the rectangle are inside the hole, not at the picture's middle only.
    const auto px = ring(240, 160, 100, 60);
    const auto clear = findClearInterior(px.data(), 240, 160);
    ASSERT_TRUE(clear);
    EXPECT_GT(clear->width, 120);
    EXPECT_GT(clear->height, 64);
}

// A ring drawn around its clear middle shows the same pixels as one drawn whole,
// under each blend mode, moved, scaled and turned.
TEST_F(ClearInteriorTest, DrawnAroundItsMiddleTheRingLooksTheSame) {
    constexpr int kW = 200, kH = 140;
    auto pixels = ring(kW, kH, 80, 50);
    auto hollow = Texture::fromPixels(pixels, kW, kH, 1.0, true);
    hollow->setClearInterior(findClearInterior(pixels.data(), kW, kH));
    ASSERT_TRUE(hollow->clearInterior());
    auto whole = Texture::fromPixels(pixels, kW, kH, 1.0, true);

    // A striped ground, so that a band drawn twice or left out would show.
    auto scene = [](const TexturePtr& texture, BlendMode mode, double scale, double rotation) {
        auto root = make<Sprite>();
        for (int i = 0; i < 8; ++i) {
            auto stripe = make<Quad>(30, 180, i % 2 ? 0x3050A0 : 0xC0C0C0);
            stripe->setX(i * 30);
            root->addChild(stripe);
        }
        auto image = make<Image>(texture);
        image->setBlendMode(mode);
        image->setPivotX(kW / 2.0);
        image->setPivotY(kH / 2.0);
        image->setPosition(120, 90);
        image->setScale(scale);
        image->setRotation(rotation);
        image->setAlpha(0.8);
        root->addChild(image);
        return root;
    };
    const testsupport::Canvas canvas{240, 180, 1, 0x000000, 1};
    const BlendMode modes[] = {BlendMode::Normal, BlendMode::Multiply, BlendMode::Add, BlendMode::Screen};
    for (BlendMode mode : modes) {
        for (double scale : {1.0, 0.6, 1.7}) {
            for (double rotation : {0.0, 0.3}) {
                auto a = scene(whole, mode, scale, rotation), b = scene(hollow, mode, scale, rotation);
                EXPECT_LE(testsupport::largestDifference(testsupport::snapshot(*a, canvas),
                                                         testsupport::snapshot(*b, canvas)),
                          1)
                    << "blend " << static_cast<int>(mode) << " scale " << scale << " rotation " << rotation;
            }
        }
    }
}

// The middle is left out only where leaving it out cannot show: with a (wrong)
// clear interior over an opaque picture, the ground shows through it under a
// normal blend, and not under None (which copies the middle's pixels) nor when
// the picture is drawn so small that deeper mipmap levels would blur into it.
TEST_F(ClearInteriorTest, LeftOutOnlyWhereThatCannotShow) {
    auto texture = gltest::solidTexture(160, 160, {200, 30, 30, 255});
    texture->setClearInterior(Rectangle{40, 40, 80, 80});
    auto middle = [&](BlendMode mode, double scale) {
        auto image = make<Image>(texture);
        image->setBlendMode(mode);
        image->setScale(scale);
        auto root = make<Sprite>();
        root->addChild(image);
        const testsupport::Canvas canvas{160, 160, 1, 0x00FF00, 1};
        return testsupport::snapshot(*root, canvas)
            .at(static_cast<int>(80 * scale), static_cast<int>(80 * scale));
    };
    EXPECT_TRUE(gltest::near(middle(BlendMode::Normal, 1.0), {0, 255, 0, 255}));
    EXPECT_TRUE(gltest::near(middle(BlendMode::None, 1.0), {200, 30, 30, 255}));
    EXPECT_TRUE(gltest::near(middle(BlendMode::Normal, 0.3), {200, 30, 30, 255}));
}

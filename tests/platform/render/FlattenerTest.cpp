/*
 * Fills small sprites with quads and images, asks Flattener::judge about each, and compares the
 * verdict with a table. A row holds a function that adds children to a fresh sprite, then the
 * expected cacheable flag and texelLimit. Rows often differ from a neighbour in one respect, such
 * as the ground's alpha or the order of children, so that a failing row points at one rule.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/render/Flattener.h"
#include "platform/support/GLTestSupport.h"

using namespace platform;

namespace {

// A leaf whose look changes without a setter of the display tree, as a text's does.
class Ticking : public Quad {
public:
    Ticking() : Quad(10, 10) {}
    // The empty KeptLook sets this class apart from a plain Quad: a visible Ticking is expected to
    // rule a picture out, a hidden one is not.
    KeptLook keptLook() const override { return {}; }
};

std::shared_ptr<Image> imageOf(const TexturePtr& texture, double x, double y, double w, double h) {
    return gltest::imageAt(texture, x, y, w, h);
}

std::shared_ptr<Quad> quadAt(double x, double y, double w, double h, double alpha = 1) {
    auto q = make<Quad>(w, h, 0x336699);
    q->setPosition(x, y);
    q->setAlpha(alpha);
    return q;
}

}  // namespace

// Whether a picture of a sprite's children would draw the same pixels and pay,
// and how fine it need be, from the children alone: no GL.
TEST(FlattenerTest, APictureIsKeptOnlyWhereItDrawsTheSameAndPays) {
    // 32 x 32 pixels shown on 16 x 16 points: two texels a point.
    auto fine = Texture::fromPixels(std::vector<std::uint8_t>(32 * 32 * 4, 255), 32, 32);
    // How fine this one is depends on the size it is shown at: one texel a point on 8 x 8 points,
    // half a texel on 16 x 16.
    auto other = Texture::fromPixels(std::vector<std::uint8_t>(8 * 8 * 4, 255), 8, 8);
    struct Case {
        const char* name;
        std::function<void(Sprite&)> fill;
        bool cacheable;
        // In texels a point. The kept rows expect 0 where an image covers part of the picture, and
        // the finest density where the layers cover all of it.
        double texelLimit;
    };
    const Case cases[] = {
        {"colour, a picture, colour: three batches",
         [&](Sprite& s) {
             s.addChild(quadAt(0, 0, 16, 16));
             s.addChild(imageOf(other, 2, 2, 8, 8));
             s.addChild(quadAt(8, 8, 8, 8));
         },
         true, 0},
        {"one texture throughout: one batch already",
         [&](Sprite& s) {
             s.addChild(imageOf(fine, 0, 0, 16, 16));
             s.addChild(imageOf(fine, 4, 4, 8, 8));
         },
         false, 0},
        {"apart, covering less than the picture would",
         [&](Sprite& s) {
             // The children cover 16 + 16 = 32 square points, while a picture of their bounds
             // would cover 16 x 16 = 256.
             s.addChild(quadAt(0, 0, 4, 4));
             s.addChild(imageOf(other, 12, 12, 4, 4));
         },
         false, 0},
        {"a child whose look changes by itself",
         [&](Sprite& s) {
             s.addChild(quadAt(0, 0, 16, 16));
             s.addChild(make<Ticking>());
         },
         false, 0},
        {"a clip inside",
         [&](Sprite& s) {
             s.addChild(quadAt(0, 0, 16, 16));
             auto clipped = make<Sprite>();
             clipped->setClipRect(Rectangle{0, 0, 8, 8});
             clipped->addChild(imageOf(other, 0, 0, 16, 16));
             s.addChild(clipped);
         },
         false, 0},
        {"a hidden child is left out of the count",
         [&](Sprite& s) {
             s.addChild(quadAt(0, 0, 16, 16));
             auto hidden = make<Ticking>();
             hidden->setVisible(false);
             s.addChild(hidden);
             // 8 texels over 16 points give the limit of 0.5.
             s.addChild(imageOf(other, 0, 0, 16, 16));
         },
         true, 0.5},
        {"added light over an opaque ground",
         [&](Sprite& s) {
             s.addChild(quadAt(0, 0, 16, 16));
             auto light = imageOf(other, 2, 2, 8, 8);
             light->setBlendMode(BlendMode::Add);
             s.addChild(light);
         },
         true, 0},
        {"added light over a translucent ground",
         [&](Sprite& s) {
             // Light adds to alpha as well as colour. Over an opaque ground alpha is already full,
             // but here a picture would turn more opaque and hide what lies behind the sprite.
             s.addChild(quadAt(0, 0, 16, 16, 0.5));
             auto light = imageOf(other, 2, 2, 8, 8);
             light->setBlendMode(BlendMode::Add);
             s.addChild(light);
         },
         false, 0},
        {"added light first, with no ground beneath",
         [&](Sprite& s) {
             auto light = imageOf(other, 0, 0, 16, 16);
             light->setBlendMode(BlendMode::Add);
             s.addChild(light);
             s.addChild(quadAt(0, 0, 16, 16));
         },
         false, 0},
        {"whole layers: as fine as their finest texture",
         [&](Sprite& s) {
             s.addChild(quadAt(0, 0, 16, 16));
             s.addChild(imageOf(other, 0, 0, 16, 16));
             s.addChild(imageOf(fine, 0, 0, 16, 16));
         },
         true, 2},
        {"whole layers in a group, shown at half size",
         [&](Sprite& s) {
             auto group = make<Sprite>();
             // 32 texels end up on 16 of the outer sprite's points, so the limit is 2; leaving out
             // the group's scale would give 1.
             group->setScale(0.5);
             group->addChild(quadAt(0, 0, 32, 32));
             group->addChild(imageOf(fine, 0, 0, 32, 32));
             s.addChild(group);
         },
         true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sprite = make<Sprite>();
        c.fill(*sprite);
        const Flattener::Verdict verdict = Flattener::judge(*sprite);
        EXPECT_EQ(verdict.cacheable, c.cacheable);
        // A refused row's limit is not compared, so its 0 carries no expectation.
        if (c.cacheable) {
            EXPECT_DOUBLE_EQ(verdict.texelLimit, c.texelLimit);
        }
    }
}

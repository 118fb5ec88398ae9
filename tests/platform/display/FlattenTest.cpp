#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite3D.h"
#include "platform/display/Stage.h"
#include "platform/filters/ColorMatrixFilter.h"
#include "platform/support/GLTestSupport.h"
#include "platform/textures/Texture.h"
#include "support/Snapshot.h"

using namespace platform;
using gltest::Rgba;

namespace {

// A small picture of three batches: a flat quad, a textured square over it and
// a second flat quad on top, so that a cache is worth making (the children
// take several draws and cover more than the sprite's bounds together).
struct Scene {
    std::shared_ptr<Sprite> root = make<Sprite>();
    std::shared_ptr<Sprite> flat = make<Sprite>();
    std::shared_ptr<Quad> ground = make<Quad>(24, 24, 0x2040C0);
    std::shared_ptr<Image> square;
    std::shared_ptr<Quad> mark = make<Quad>(6, 6, 0xF0F0F0);

    Scene() {
        square = make<Image>(gltest::solidTexture(12, 12, {200, 30, 30, 255}));
        square->setPosition(4, 4);
        mark->setPosition(14, 14);
        mark->setAlpha(0.5);
        flat->addChild(ground);
        flat->addChild(square);
        flat->addChild(mark);
        flat->setPosition(8, 8);
        root->addChild(flat);
    }
};

const testsupport::Canvas kCanvas{40, 40, 1, 0x000000, 1};

class FlattenTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(gltest::context(), nullptr); }
};

}  // namespace

// The same pixels with and without the cache, on a whole-pixel placement and
// after a move, a fade and a scale of the flattened sprite, none of which
// redraws its picture.
TEST_F(FlattenTest, DrawsTheSamePixelsAndMovesWithoutRebuilding) {
    Scene plain, cached;
    cached.flat->flatten();
    EXPECT_LE(
        testsupport::largestDifference(testsupport::snapshot(*plain.root, kCanvas),
                                       testsupport::snapshot(*cached.root, kCanvas, "flatten-cached.png")),
        2);
    EXPECT_TRUE(cached.flat->hasFlattenCache());
    EXPECT_EQ(cached.flat->flattenRebuilds(), 1);

    // Steps one after another; whole images match after a move by whole
    // pixels, elsewhere the picture is resampled (edges) and faded as one
    // (overlaps), so a point that only the ground covers is compared.
    struct Step {
        const char* what;
        void (*apply)(Sprite&);
        bool wholeImage;
    };
    const Step steps[] = {
        {"moved by whole pixels", [](Sprite& s) { s.setPosition(3, 5); }, true},
        {"faded", [](Sprite& s) { s.setAlpha(0.6); }, false},
        {"scaled down", [](Sprite& s) { s.setScale(0.9); }, false},
        {"turned", [](Sprite& s) { s.setRotation(0.2); }, false},
    };
    for (const Step& step : steps) {
        step.apply(*plain.flat);
        step.apply(*cached.flat);
        const auto a = testsupport::snapshot(*plain.root, kCanvas);
        const auto b = testsupport::snapshot(*cached.root, kCanvas);
        if (step.wholeImage) {
            EXPECT_LE(testsupport::largestDifference(a, b), 2) << step.what;
        }
        EXPECT_TRUE(gltest::near(a.at(5, 8), b.at(5, 8), 3)) << step.what;
        EXPECT_EQ(cached.flat->flattenRebuilds(), 1) << step.what;
    }
    // A parent's move does not reach the picture either.
    cached.root->setX(2);
    testsupport::snapshot(*cached.root, kCanvas);
    EXPECT_EQ(cached.flat->flattenRebuilds(), 1);
}

// Any change inside shows at the next draw: a child's colour, a grandchild's
// move, a child added or reordered, a texture swapped; unflatten and flatten
// drop the picture. A sprite drawn clearly larger gets a sharper one.
TEST_F(FlattenTest, ChangesInsideRebuildAtTheNextDraw) {
    Scene plain, cached;
    cached.flat->flatten();
    testsupport::snapshot(*cached.root, kCanvas);
    int rebuilds = cached.flat->flattenRebuilds();

    struct Change {
        const char* what;
        void (*apply)(Scene&);
    };
    const Change changes[] = {
        {"colour", [](Scene& s) { s.ground->setColor(0x10A020); }},
        {"move", [](Scene& s) { s.square->setX(9); }},
        {"alpha", [](Scene& s) { s.mark->setAlpha(1); }},
        {"hidden", [](Scene& s) { s.mark->setVisible(false); }},
        {"reordered", [](Scene& s) { s.flat->setChildIndex(s.square.get(), 0); }},
        {"texture",
         [](Scene& s) {
             s.square->setTexture(gltest::solidTexture(12, 12, {20, 220, 20, 255}));
         }},
        {"added deeper",
         [](Scene& s) {
             auto holder = make<Sprite>();
             holder->addChild(make<Quad>(5, 5, 0xFFFF00));
             s.flat->addChild(holder);
             holder->getChildAt(0)->setPosition(1, 17);
         }},
        {"removed", [](Scene& s) { s.flat->removeChildAt(s.flat->numChildren() - 1); }},
    };
    for (const Change& change : changes) {
        change.apply(plain);
        change.apply(cached);
        EXPECT_LE(testsupport::largestDifference(testsupport::snapshot(*plain.root, kCanvas),
                                                 testsupport::snapshot(*cached.root, kCanvas)),
                  2)
            << change.what;
        EXPECT_EQ(cached.flat->flattenRebuilds(), ++rebuilds) << change.what;
    }
    cached.flat->flatten();
    EXPECT_FALSE(cached.flat->hasFlattenCache()) << "flattening again drops the picture";
    testsupport::snapshot(*cached.root, kCanvas);
    EXPECT_EQ(cached.flat->flattenRebuilds(), ++rebuilds);

    cached.flat->setScale(1.1);
    testsupport::snapshot(*cached.root, kCanvas);
    EXPECT_EQ(cached.flat->flattenRebuilds(), rebuilds) << "a little larger keeps the picture";
    cached.flat->setScale(2);
    testsupport::snapshot(*cached.root, kCanvas);
    EXPECT_EQ(cached.flat->flattenRebuilds(), ++rebuilds) << "twice the size draws it again";
}

// A stack of layers that each cover the whole sprite (a backdrop: a flat
// colour under a soft picture) is cached at its finest texture's resolution,
// not the screen's, and still shows the same pixels.
TEST_F(FlattenTest, WholeLayersAreCachedAtTheirTexturesResolution) {
    auto build = [] {
        auto backdrop = make<Sprite>();
        backdrop->addChild(make<Quad>(20, 20, 0x204060));
        std::vector<std::uint8_t> pixels(10 * 10 * 4);
        for (int i = 0; i < 100; ++i) {
            const auto a = static_cast<std::uint8_t>(i * 2);  // a ramp of alpha, premultiplied black
            pixels[i * 4 + 3] = a;
        }
        auto shade = make<Image>(Texture::fromPixels(pixels, 10, 10, 1.0));
        shade->setScale(2);
        backdrop->addChild(shade);
        return backdrop;
    };
    const testsupport::Canvas canvas{20, 20, 4, 0x000000, 1};
    auto plain = build(), cached = build();
    cached->flatten();
    const auto a = testsupport::snapshot(*plain, canvas);
    const auto b = testsupport::snapshot(*cached, canvas);
    ASSERT_TRUE(cached->flattenPicture());
    EXPECT_EQ(cached->flattenPicture()->nativeWidth(), 10) << "one pixel per texel, not 80 on this screen";
    EXPECT_LE(testsupport::largestDifference(a, b), 3);
}

// Content a picture would draw differently is drawn child by child: a blend
// mode inside, a filter, a clip, 3D, a blend mode the sprite is drawn under;
// so is content that already draws in one batch. Every case shows the same
// pixels as the plain tree.
TEST_F(FlattenTest, FallsBackWhereAPictureWouldDrawDifferently) {
    struct Case {
        const char* what;
        void (*apply)(Scene&);
    };
    const Case cases[] = {
        {"multiply inside, over a ground that is not opaque",
         [](Scene& s) {
             s.ground->setAlpha(0.9);
             s.mark->setBlendMode(BlendMode::Multiply);
         }},
        {"erase inside", [](Scene& s) { s.mark->setBlendMode(BlendMode::Erase); }},
        {"add on the sprite's parent", [](Scene& s) { s.root->setBlendMode(BlendMode::Add); }},
        {"filter inside", [](Scene& s) { s.square->setFilter(std::make_shared<ColorMatrixFilter>()); }},
        {"clip inside",
         [](Scene& s) {
             auto clipped = make<Sprite>();
             clipped->addChild(make<Quad>(10, 10, 0xFFFFFF));
             clipped->setClipRect(Rectangle{0, 0, 4, 4});
             s.flat->addChild(clipped);
         }},
        {"3D inside",
         [](Scene& s) {
             auto turned = make<Sprite3D>();
             turned->addChild(make<Quad>(10, 10, 0xFFFFFF));
             turned->setRotationY(0.4);
             s.flat->addChild(turned);
         }},
        {"one batch",
         [](Scene& s) {
             s.flat->removeChild(s.square.get());
             s.flat->removeChild(s.mark.get());
         }},
    };
    for (const Case& c : cases) {
        Scene plain, cached;
        c.apply(plain);
        c.apply(cached);
        cached.flat->flatten();
        EXPECT_LE(testsupport::largestDifference(testsupport::snapshot(*plain.root, kCanvas),
                                                 testsupport::snapshot(*cached.root, kCanvas)),
                  2)
            << c.what;
        EXPECT_FALSE(cached.flat->hasFlattenCache()) << c.what;
        EXPECT_EQ(cached.flat->flattenRebuilds(), 0) << c.what;
    }
}

// Over an opaque flat ground that covers the whole sprite, a layer that
// blends with what lies beneath meets in the picture just what it would meet
// on screen: the picture is made, and shows the same pixels.
TEST_F(FlattenTest, BlendedLayersOverAnOpaqueGroundAreCachedAlike) {
    for (BlendMode mode : {BlendMode::Multiply, BlendMode::Add, BlendMode::Screen}) {
        SCOPED_TRACE(blendModeName(mode));
        Scene plain, cached;
        for (Scene* s : {&plain, &cached}) {
            s->mark->setBlendMode(mode);
            s->mark->setColor(0x80C040);
            s->square->setBlendMode(mode);
        }
        cached.flat->flatten();
        EXPECT_LE(testsupport::largestDifference(testsupport::snapshot(*plain.root, kCanvas),
                                                 testsupport::snapshot(*cached.root, kCanvas)),
                  2);
        EXPECT_TRUE(cached.flat->hasFlattenCache());
    }
}

// The picture is a texture of its own, released by unflatten, by disposal and
// when the sprite is taken off the stage.
TEST_F(FlattenTest, ThePictureIsReleased) {
    const int texturesBefore = Texture::liveCount();
    struct Way {
        const char* what;
        void (*apply)(Scene&);
    };
    const Way ways[] = {
        {"unflatten", [](Scene& s) { s.flat->unflatten(); }},
        {"dispose", [](Scene& s) { s.root->dispose(); }},
        {"off the stage", [](Scene& s) { s.root->removeChild(s.flat.get()); }},
    };
    for (const Way& way : ways) {
        auto stage = make<Stage>(40, 40);
        Scene s;
        stage->addChild(s.root);
        s.flat->flatten();
        testsupport::snapshot(*s.root, kCanvas);
        ASSERT_TRUE(s.flat->hasFlattenCache()) << way.what;
        way.apply(s);
        EXPECT_FALSE(s.flat->hasFlattenCache()) << way.what;
        s.root->dispose();
        stage->dispose();
    }
    EXPECT_EQ(Texture::liveCount(), texturesBefore);
}

// Pictures made ahead, while the sprites are hidden or faded out, are the ones
// their first frames show: nothing is made or drawn again then.
TEST_F(FlattenTest, PicturesMadeAheadServeTheFirstFrames) {
    auto stage = make<Stage>(40, 40);
    Scene hidden, faded, added;
    for (Scene* s : {&hidden, &faded, &added}) {
        s->flat->flatten();
        stage->addChild(s->root);
    }
    hidden.root->setVisible(false);
    faded.root->setAlpha(0);
    added.root->setBlendMode(BlendMode::Add);  // drawn child by child: nothing to make
    Painter painter;
    EXPECT_EQ(painter.prepareFlattened(*stage, Matrix{}, 40, 40, 40, 40), 2);
    EXPECT_TRUE(hidden.flat->hasFlattenCache());
    EXPECT_TRUE(faded.flat->hasFlattenCache());
    EXPECT_FALSE(added.flat->hasFlattenCache());
    EXPECT_EQ(painter.prepareFlattened(*stage, Matrix{}, 40, 40, 40, 40), 0) << "made once";

    hidden.root->setVisible(true);
    faded.root->setAlpha(1);
    added.root->setVisible(false);
    Scene plain;
    const long targets = RenderTarget::creationCount();
    const auto shown = testsupport::snapshot(*stage, kCanvas);
    EXPECT_EQ(RenderTarget::creationCount(), targets + 1) << "the snapshot's own target only";
    EXPECT_EQ(hidden.flat->flattenRebuilds(), 1);
    EXPECT_EQ(faded.flat->flattenRebuilds(), 1);
    // Both show what the children would, one over the other.
    EXPECT_LE(testsupport::largestDifference(shown, testsupport::snapshot(*plain.root, kCanvas)), 2);
}

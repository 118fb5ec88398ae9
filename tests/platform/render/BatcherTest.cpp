#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/render/Batcher.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderTarget.h"
#include "platform/support/GLTestSupport.h"
#include "support/Snapshot.h"

using namespace platform;
using gltest::gradientAtlas;
using gltest::imageAt;
using gltest::kSize;
using gltest::near;
using gltest::pixel;
using gltest::Rgba;

namespace {

using gltest::kBackground;
using gltest::kBackgroundPixel;

// The batcher's decisions over lists of drawings, with no GL: a target of 64 x
// 64 points, a pixel each.
class BatcherTest : public ::testing::Test {
protected:
    struct Quad4 {
        GpuVertex v[4];
    };
    static Quad4 quad(float left, float top, float right, float bottom, float alpha = 1, float grey = 1) {
        const float c = grey * alpha;
        return {{{left, top, 0, 0, c, c, c, alpha},
                 {right, top, 1, 0, c, c, c, alpha},
                 {left, bottom, 0, 1, c, c, c, alpha},
                 {right, bottom, 1, 1, c, c, c, alpha}}};
    }
    static BatchKey textured(std::uint64_t id, unsigned glName) {
        BatchKey key;
        key.texture = id;
        key.glName = glName;
        return key;
    }
    Batcher::Drawing drawing(const BatchKey& key, const Quad4& q, const Rectangle* opaque = nullptr,
                             bool alphaFull = true) {
        Batcher::Drawing d;
        d.key = key;
        d.vertices = q.v;
        d.vertexCount = 4;
        d.indices = kQuadIndices;
        d.indexCount = 6;
        d.grid = &grid;
        d.rootWidth = d.rootHeight = key.texture != 0 ? 16 : 0;
        d.opaque = opaque;
        d.alphaFull = alphaFull;
        return d;
    }
    bool add(const BatchKey& key, const Quad4& q, const Rectangle* opaque = nullptr, bool alphaFull = true) {
        return batcher.add(drawing(key, q, opaque, alphaFull));
    }
    // How many drawings each waiting batch draws, as the batches are taken.
    std::vector<std::size_t> take() {
        std::vector<std::size_t> out;
        for (const Batch& b : batcher.take()) out.push_back(b.indices.size() / 6);
        return out;
    }
    Batcher::Grid grid{kSize, kSize, kSize, kSize};
    Batcher batcher;
};

using Counts = std::vector<std::size_t>;

TEST_F(BatcherTest, ADrawingJoinsTheBatchOfItsKeyOnlyPastWhatItDoesNotOverlap) {
    const BatchKey a = textured(1, 5), b = textured(2, 6);
    struct Step {
        const BatchKey* key;
        Quad4 q;
    };
    struct Case {
        const char* name;
        bool reorder;
        std::vector<Step> steps;
        Counts batches;  // drawings per batch, in drawing order
    };
    const Case cases[] = {
        {"one key, apart", true, {{&a, quad(0, 0, 8, 8)}, {&a, quad(20, 0, 28, 8)}}, {2}},
        {"past another key it does not overlap",
         true,
         {{&a, quad(0, 0, 8, 8)}, {&b, quad(20, 0, 28, 8)}, {&a, quad(40, 0, 48, 8)}},
         {2, 1}},
        {"not past another key it overlaps",
         true,
         {{&a, quad(0, 0, 8, 8)}, {&b, quad(20, 0, 28, 8)}, {&a, quad(24, 4, 32, 12)}},
         {1, 1, 1}},
        {"within a pixel counts as overlapping",
         true,
         {{&a, quad(0, 0, 8, 8)}, {&b, quad(20, 0, 28, 8)}, {&a, quad(29, 0, 36, 8)}},
         {1, 1, 1}},
        {"without reordering only the batch just before",
         false,
         {{&a, quad(0, 0, 8, 8)}, {&b, quad(20, 0, 28, 8)}, {&a, quad(40, 0, 48, 8)}},
         {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        batcher.setReordering(c.reorder);
        for (const Step& s : c.steps) EXPECT_TRUE(add(*s.key, s.q));
        EXPECT_EQ(take(), c.batches);
        EXPECT_FALSE(batcher.waiting());
    }
}

// The driver gives a deleted texture's GL name to the next texture made: two
// textures of one name are still two textures, which one draw call cannot show.
TEST_F(BatcherTest, TexturesOfOneGlNameAreToldApartByTheirIds) {
    EXPECT_TRUE(add(textured(1, 5), quad(0, 0, 8, 8)));
    EXPECT_TRUE(add(textured(2, 5), quad(20, 0, 28, 8)));
    EXPECT_TRUE(batcher.shows(1));
    EXPECT_TRUE(batcher.shows(2));
    EXPECT_FALSE(batcher.shows(3)) << "a render target on a reused name need not flush what waits";
    EXPECT_EQ(take(), (Counts{1, 1}));
}

// An offscreen drawing's batches are its own: they neither join nor take the
// waiting batches below, which keep joining once the level ends.
TEST_F(BatcherTest, ALevelAboveKeepsTheBatchesBelowWaiting) {
    const BatchKey a = textured(1, 5);
    add(a, quad(0, 0, 8, 8));
    const std::size_t saved = batcher.beginLevel();
    EXPECT_FALSE(batcher.waiting());
    EXPECT_FALSE(batcher.shows(1));
    add(a, quad(20, 0, 28, 8));
    EXPECT_EQ(take(), (Counts{1}));
    batcher.endLevel(saved);
    EXPECT_TRUE(batcher.waiting());
    add(a, quad(40, 0, 48, 8));
    EXPECT_EQ(take(), (Counts{2}));
}

// The occluders: what a later opaque drawing covers is left out, whole or, for
// an upright quad of one colour, the part beneath; nothing earlier hides what
// is drawn after it, and a translucent or small cover hides nothing.
TEST_F(BatcherTest, WhatALaterOpaqueDrawingCoversIsLeftOut) {
    const BatchKey colour;
    const BatchKey picture = textured(1, 5);
    struct Case {
        const char* name;
        std::function<void()> draw;
        Counts batches;
        Box left;  // what the first batch's first drawing still covers (empty: nothing)
    };
    const Case cases[] = {
        {"a picture wholly beneath a flat opaque quad",
         [&] {
             add(picture, quad(20, 20, 30, 30));
             add(colour, quad(0, 0, 64, 64));
         },
         {0, 1},
         {}},
        {"a flat quad partly beneath: the rest of it",
         [&] {
             add(colour, quad(0, 0, 40, 40, 1, 0.5f));
             add(colour, quad(20, 0, 64, 64));
         },
         {2},
         {0, 0, 20, 40}},
        {"an upright picture of one colour partly beneath: the rest of it",
         [&] {
             add(picture, quad(0, 0, 40, 40));
             add(colour, quad(20, 0, 64, 64));
         },
         {1, 1},
         {0, 0, 20, 40}},
        {"the cover drawn first hides nothing",
         [&] {
             add(colour, quad(0, 0, 64, 64));
             add(picture, quad(20, 20, 30, 30));
         },
         {1, 1},
         {0, 0, 64, 64}},
        {"a cover short of full alpha hides nothing",
         [&] {
             add(picture, quad(20, 20, 30, 30));
             add(colour, quad(0, 0, 64, 64, 0.99f));
         },
         {1, 1},
         {20, 20, 30, 30}},
        {"a picture's opaque part hides, on whole pixels",
         [&] {
             add(colour, quad(10, 10, 20, 20, 1, 0.5f));
             const Rectangle solid{9.5, 9.5, 11, 11};  // whole pixels 10..20
             add(picture, quad(0, 0, 64, 64), &solid);
         },
         {0, 1},
         {}},
        {"a picture's opaque part that misses a pixel's centre does not",
         [&] {
             add(colour, quad(10, 10, 20, 20, 1, 0.5f));
             const Rectangle solid{10.6, 10, 9.4, 10};  // pixel column 10 is not covered
             add(picture, quad(0, 0, 64, 64), &solid);
         },
         {1, 1},
         {10, 10, 11, 20}},
        {"a cover under a sixty-fourth of the target is not kept",
         [&] {
             add(picture, quad(20, 20, 26, 26));
             add(colour, quad(19, 19, 26, 26));  // 49 of 4,096 pixels
         },
         {1, 1},
         {20, 20, 26, 26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.draw();
        Counts counts;
        Box left{};
        bool first = true;
        for (const Batch& b : batcher.take()) {
            counts.push_back(b.indices.size() / 6);
            if (first && !b.indices.empty()) {
                const std::size_t end = b.firsts.size() > 1 ? b.firsts[1] : b.indices.size();
                const GpuVertex& v0 = b.vertices[b.indices[0]];
                left = {v0.x, v0.y, v0.x, v0.y};
                for (std::size_t i = 0; i < end; ++i) {
                    const GpuVertex& v = b.vertices[b.indices[i]];
                    left.add({v.x, v.y, v.x, v.y});
                }
            }
            first = false;
        }
        EXPECT_EQ(counts, c.batches);
        EXPECT_EQ(left.left, c.left.left);
        EXPECT_EQ(left.top, c.left.top);
        EXPECT_EQ(left.right, c.left.right);
        EXPECT_EQ(left.bottom, c.left.bottom);
    }
}

// Added black changes no colour, and its alpha nothing where the alpha is full.
TEST_F(BatcherTest, AddedBlackIsLeftOutOnlyWhereItChangesNothing) {
    BatchKey added;
    added.blendMode = BlendMode::Add;
    EXPECT_FALSE(add(added, quad(0, 0, 8, 8, 1, 0), nullptr, true)) << "black of full alpha, alpha full";
    EXPECT_TRUE(add(added, quad(0, 0, 8, 8, 1, 0), nullptr, false)) << "its alpha adds where not full";
    EXPECT_FALSE(add(added, quad(0, 0, 8, 8, 0, 0), nullptr, false)) << "clear black adds nothing";
    EXPECT_TRUE(add(added, quad(0, 0, 8, 8, 1, 0.01f), nullptr, true)) << "a colour adds";
    BatchKey normal;
    EXPECT_TRUE(add(normal, quad(0, 0, 8, 8, 0, 0), nullptr, true)) << "only an added drawing";
}

// A filter's drawings (its program, uniforms of its own) join by their
// uniforms' values, under the same rule of order as any drawing: equal filters
// on pictures of one texture share a call, other values or no filter do not,
// and a pooled target's quad, or uniforms without values, stands alone.
TEST_F(BatcherTest, FilteredDrawingsJoinOnlyByEqualUniformValues) {
    // Never run: the batcher only tells programs apart.
    static const int programStandIn = 0;
    BatchKey filtered = textured(1, 5);
    filtered.program = reinterpret_cast<const ShaderProgram*>(&programStandIn);
    const BatchKey plain = textured(1, 5);
    const std::vector<float> red{1, 0, 0}, green{0, 1, 0};
    RenderTarget* pooled =
        reinterpret_cast<RenderTarget*>(0x1000);  // given back by the painter, never read here
    struct Step {
        const BatchKey* key;
        Quad4 q;
        const std::vector<float>* values = nullptr;  // null: a drawing without uniforms
        RenderTarget* pooled = nullptr;
    };
    const std::vector<float> none;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Counts batches;
    };
    const Case cases[] = {
        {"equal values, apart",
         {{&filtered, quad(0, 0, 8, 8), &red}, {&filtered, quad(20, 0, 28, 8), &red}},
         {2}},
        {"other values",
         {{&filtered, quad(0, 0, 8, 8), &red}, {&filtered, quad(20, 0, 28, 8), &green}},
         {1, 1}},
        {"past an unfiltered picture it does not overlap",
         {{&filtered, quad(0, 0, 8, 8), &red},
          {&plain, quad(20, 0, 28, 8)},
          {&filtered, quad(40, 0, 48, 8), &red}},
         {2, 1}},
        {"not past an unfiltered picture it overlaps",
         {{&filtered, quad(0, 0, 8, 8), &red},
          {&plain, quad(20, 0, 28, 8)},
          {&filtered, quad(24, 4, 32, 12), &red}},
         {1, 1, 1}},
        {"an unfiltered picture of the texture does not join a filtered one",
         {{&filtered, quad(0, 0, 8, 8), &red}, {&plain, quad(20, 0, 28, 8)}},
         {1, 1}},
        {"nor a filtered one an unfiltered one",
         {{&plain, quad(0, 0, 8, 8)}, {&filtered, quad(20, 0, 28, 8), &red}},
         {1, 1}},
        {"uniforms without values stand alone",
         {{&filtered, quad(0, 0, 8, 8), &none}, {&filtered, quad(20, 0, 28, 8), &none}},
         {1, 1}},
        {"a pooled target's quad stands alone",
         {{&filtered, quad(0, 0, 8, 8), &red, pooled}, {&filtered, quad(20, 0, 28, 8), &red}},
         {1, 1}},
        {"and nothing joins it",
         {{&filtered, quad(0, 0, 8, 8), &red}, {&filtered, quad(20, 0, 28, 8), &red, pooled}},
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Step& s : c.steps) {
            if (s.values == nullptr) {
                EXPECT_TRUE(add(*s.key, s.q));
                continue;
            }
            EXPECT_TRUE(batcher.addWithUniforms(
                drawing(*s.key, s.q), [] {}, *s.values, s.pooled));
        }
        EXPECT_EQ(take(), c.batches);
    }
}

// The batcher as the painter drives it, in pixels and draw calls.
class BatchingTest : public gltest::PainterFixture {};

}  // namespace

// A texture the driver gave the GL name of another, as it gives a deleted
// texture's name to the next texture made.
class OnTheNameOf : public Texture {
public:
    explicit OnTheNameOf(unsigned name) : name_(name) {
        initRoot(std::vector<std::uint8_t>(4 * 4 * 4, 255), 4, 4, 1.0, false);
    }
    unsigned glTexture() const override { return name_; }

private:
    unsigned name_;
};

// Two textures that show under one GL name (the second made after the first
// was deleted) are two textures: the second's drawing does not join the
// batch of the first.
TEST_F(BatchingTest, ATextureOnAnotherTexturesGlNameIsNotBatchedWithIt) {
    auto first = gltest::solidTexture(4, 4, {255, 0, 0, 255});
    const unsigned name = first->glTexture();
    ASSERT_NE(name, 0u);
    auto second = std::make_shared<OnTheNameOf>(name);
    Stage stage(kSize, kSize, kBackground);
    stage.addChild(imageAt(first, 0, 0, 8, 8));
    stage.addChild(imageAt(second, 32, 32, 8, 8));
    render(stage);
    EXPECT_EQ(painter.drawCalls(), 2);
}

TEST_F(BatchingTest, BatchesFlushOnlyOnTextureBlendShaderOrClipChange) {
    auto atlas = gltest::solidTexture(64, 64, {255, 255, 255, 255});
    auto other = gltest::solidTexture(4, 4, {255, 0, 0, 255});
    struct Case {
        const char* name;
        std::function<void(Sprite& middle)> change;  // applied to a container placed after image 1000
        int expectedDrawCalls;
    };
    const Case cases[] = {
        {"regions of one atlas, one blend mode", [](Sprite&) {}, 1},
        {"another texture", [&](Sprite& m) { m.addChild(make<Image>(other)); }, 3},
        {"another blend mode",
         [&](Sprite& m) {
             m.setBlendMode(BlendMode::Add);
             m.addChild(make<Image>(atlas));
         },
         3},
        {"the same blend mode set explicitly",
         [&](Sprite& m) {
             m.setBlendMode(BlendMode::Normal);
             m.addChild(make<Image>(atlas));
         },
         1},
        {"an untextured quad", [&](Sprite& m) { m.addChild(make<Quad>(4, 4)); }, 3},
        {"unsmoothed sampling",
         [&](Sprite& m) {
             auto img = make<Image>(atlas);
             img->setSmoothing(false);
             m.addChild(img);
         },
         3},
        {"a clip rectangle",
         [&](Sprite& m) {
             m.setClipRect(Rectangle{0, 0, 100, 100});
             m.addChild(make<Image>(atlas));
         },
         3},
        {"a parent's alpha",
         [&](Sprite& m) {
             m.setAlpha(0.5);
             m.addChild(make<Image>(atlas));
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(1024, 768, kBackground);
        for (int i = 0; i < 2000; ++i) {
            double x = (i % 64) * 16, y = (i / 64) * 16;
            auto img = make<Image>(Texture::fromRegion(atlas, {static_cast<double>(i % 4) * 16, 0, 16, 16}));
            img->setPosition(x, y);
            stage.addChild(img);
            if (i == 999) {
                // Over the place of the image after it, so that the order must hold there.
                auto middle = make<Sprite>();
                middle->setPosition((1000 % 64) * 16, (1000 / 64) * 16);
                c.change(*middle);
                stage.addChild(middle);
            }
        }
        render(stage);
        EXPECT_EQ(painter.drawCalls(), c.expectedDrawCalls);
    }
}

// A drawing joins the latest batch of its texture when nothing drawn since
// lies where it lands: it then draws before those, which they do not overlap.
// Where drawings overlap, the later one stays on top.
TEST_F(BatchingTest, DrawingsMoveToTheBatchOfTheirKindOnlyPastWhatTheyDoNotOverlap) {
    auto white = gltest::solidTexture(4, 4, {255, 255, 255, 255});
    auto red = gltest::solidTexture(4, 4, {255, 0, 0, 255});
    auto image = [](const TexturePtr& t, double x, double y, double side) {
        auto img = make<Image>(t);
        img->setPosition(x, y);
        img->setWidth(side);
        img->setHeight(side);
        return img;
    };
    {
        SCOPED_TRACE("tokens apart: a white picture under a red letter, six times");
        Stage stage(kSize, kSize, kBackground);
        for (int i = 0; i < 6; ++i) {
            const double x = (i % 3) * 20, y = (i / 3) * 30;
            stage.addChild(image(white, x, y, 16));
            stage.addChild(image(red, x + 4, y + 4, 8));
        }
        render(stage);
        EXPECT_EQ(painter.drawCalls(), 2);
        EXPECT_TRUE(near(pixel(2, 2), {255, 255, 255, 255}));
        EXPECT_TRUE(near(pixel(8, 8), {255, 0, 0, 255})) << "the letter stays over its picture";
        EXPECT_TRUE(near(pixel(48, 38), {255, 0, 0, 255}));
        EXPECT_TRUE(near(pixel(18, 8), kBackgroundPixel));
    }
    {
        SCOPED_TRACE("a chain of overlaps keeps its order");
        Stage stage(kSize, kSize, kBackground);
        stage.addChild(image(white, 0, 0, 20));
        stage.addChild(image(red, 10, 0, 20));
        stage.addChild(image(white, 20, 0, 20));
        render(stage);
        EXPECT_EQ(painter.drawCalls(), 3);
        EXPECT_TRUE(near(pixel(5, 5), {255, 255, 255, 255}));
        EXPECT_TRUE(near(pixel(15, 5), {255, 0, 0, 255}));
        EXPECT_TRUE(near(pixel(25, 5), {255, 255, 255, 255})) << "the last white lies over the red";
    }
    {
        SCOPED_TRACE("an added drawing over a normal one, apart from a third");
        Stage stage(kSize, kSize, kBackground);
        stage.addChild(image(red, 0, 0, 20));
        auto added = image(white, 10, 10, 20);
        added->setBlendMode(BlendMode::Add);
        added->setAlpha(0.25);
        stage.addChild(added);
        stage.addChild(image(red, 40, 40, 10));
        render(stage);
        EXPECT_EQ(painter.drawCalls(), 2);
        EXPECT_TRUE(near(pixel(15, 15), {255, 64, 64, 255}));
        EXPECT_TRUE(near(pixel(45, 45), {255, 0, 0, 255}));
    }
}

TEST_F(BatchingTest, BatchOverSixteenBitIndicesIsSplitAndDrawsEverything) {
    // 20,000 quads need 80,000 vertices: past what 16-bit indices can reach.
    Stage stage(kSize, kSize, kBackground);
    auto tex = gltest::solidTexture(1, 1, {255, 255, 255, 255});
    for (int i = 0; i < 20000; ++i) {
        auto img = make<Image>(tex);
        img->setPosition(i % kSize, (i / kSize) % kSize);
        stage.addChild(img);
    }
    // The last image is red: it lands in the second batch.
    std::static_pointer_cast<Image>(stage.childAt(-1))->setColor(0xFF0000);
    render(stage);
    EXPECT_EQ(painter.drawCalls(), 2);
    int last = 19999;
    EXPECT_TRUE(near(pixel(last % kSize, (last / kSize) % kSize), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(0, 0), {255, 255, 255, 255}));
}

// Added black changes no colour, and its alpha nothing where the alpha is
// full: in a window nothing erased this frame it is not drawn at all.
TEST_F(BatchingTest, AddedBlackIsLeftOutWhereItChangesNothing) {
    struct Case {
        const char* name;
        bool eraseFirst;
        bool offscreen;
        double filled;  // pixels filled in the frame
    };
    const Case cases[] = {
        {"in the window", false, false, 0},
        {"after an erase of one pixel in the window", true, false, kSize * kSize + 1},
        {"in a picture, where its alpha shows", false, true, 16 * 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto black = make<Quad>(kSize, kSize, 0x000000);
        black->setBlendMode(BlendMode::Add);
        black->setAlpha(0.5);
        auto target = RenderTarget::create(16, 16);
        painter.beginFrame(kSize, kSize, kSize, kSize, kBackground);
        if (c.eraseFirst) {
            Quad erase(1, 1, 0xFFFFFF);
            erase.setBlendMode(BlendMode::Erase);
            painter.drawObject(erase);
        }
        if (c.offscreen) {
            painter.pushRenderTarget(*target);
            painter.clear(0, 0);
            painter.drawObject(*black);
            painter.popRenderTarget();
        } else {
            painter.drawObject(*black);
        }
        painter.endFrame();
        EXPECT_NEAR(painter.fill().pixels(), c.filled, 1e-3);
        EXPECT_TRUE(near(pixel(40, 40), kBackgroundPixel));
        if (c.offscreen) {
            EXPECT_TRUE(near(gltest::at(target->readPixels(), 16, 8, 8), {0, 0, 0, 128}));
        }
    }
}

// What a later opaque drawing hides is left out: a drawing wholly beneath it,
// and the hidden part of an upright quad; a turned picture partly beneath it is
// drawn whole. The pixels are those drawn without any left out (the cover at an
// alpha just short of full hides nothing).
TEST_F(BatchingTest, WhatALaterOpaqueDrawingHidesIsLeftOut) {
    auto picture = gradientAtlas(4, 4);
    struct Case {
        const char* name;
        std::function<void(Sprite&)> beneath;
        double leftOut;  // pixels of the beneath drawings that go undrawn
    };
    const Case cases[] = {
        {"wholly beneath",
         [&](Sprite& s) {
             auto q = make<Quad>(10, 10, 0xFF0000);
             q->setPosition(20, 20);
             s.addChild(q);
         },
         100},
        {"an upright picture, its hidden part",
         [&](Sprite& s) {
             auto image = imageAt(picture, 0, 24, 64, 16);  // 16 of its rows under the cover's rows 16..48
             s.addChild(image);
         },
         64 * 16},
        {"a turned picture partly beneath",
         [&](Sprite& s) {
             auto image = imageAt(picture, 4, 4, 20, 20);
             image->setRotation(0.3);
             s.addChild(image);
         },
         0},
    };
    // The cover over rows 16..48: a flat quad, or a picture opaque there with a
    // border not known to be.
    auto solid = gltest::solidTexture(kSize + 8, 40, {32, 192, 64, 255});
    solid->setOpaqueInterior(Rectangle{4, 4, kSize, 32});
    for (const Case& c : cases) {
        for (bool pictured : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (pictured ? ", under a picture" : ", under a flat quad"));
            double filled[2] = {0, 0};
            std::vector<std::uint8_t> pixels[2];
            for (int i = 0; i < 2; ++i) {
                Stage stage(kSize, kSize, kBackground);
                auto under = make<Sprite>();
                c.beneath(*under);
                stage.addChild(under);
                std::shared_ptr<Quad> cover = imageAt(solid, -4, 12, kSize + 8, 40);
                if (!pictured) {
                    cover = make<Quad>(kSize, 32, 0x20C040);
                    cover->setY(16);
                }
                cover->setAlpha(i == 0 ? 1 : 0.9999);
                stage.addChild(cover);
                render(stage);
                filled[i] = painter.fill().pixels();
                pixels[i] = testsupport::readFramebuffer().pixels;
            }
            EXPECT_NEAR(filled[1] - filled[0], c.leftOut, 1e-3);
            int worst = 0;
            for (std::size_t k = 0; k < pixels[0].size(); ++k)
                worst = std::max(worst, std::abs(pixels[0][k] - pixels[1][k]));
            EXPECT_LE(worst, 1);
        }
    }
}

// A picture shown one texel to a pixel with texel centres on pixel centres
// needs no filtering, and one shown half a pixel off is still filtered: its
// columns of black and white blend to grey.
TEST_F(BatchingTest, APictureIsFilteredUnlessEachPixelIsItsTexel) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const std::uint8_t c = x % 2 ? 255 : 0;
            px.insert(px.end(), {c, c, c, 255});
        }
    auto stripes = Texture::fromPixels(std::move(px), 16, 8, 1.0, true);
    for (double offset : {0.0, 0.5}) {
        SCOPED_TRACE("offset " + std::to_string(offset));
        Stage stage(kSize, kSize, kBackground);
        auto image = imageAt(stripes, 8 + offset, 8, 16, 8);
        stage.addChild(image);
        render(stage);
        for (int x = 10; x < 22; ++x) {
            const Rgba p = pixel(x, 11);
            if (offset == 0) {
                EXPECT_EQ(p.r, (x - 8) % 2 ? 255 : 0) << "column " << x;
            } else {
                EXPECT_NEAR(p.r, 128, 2) << "column " << x;
            }
        }
    }
}
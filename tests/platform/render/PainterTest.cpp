#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderTarget.h"
#include "platform/support/GLTestSupport.h"
#include "support/Snapshot.h"

using namespace platform;
using gltest::imageAt;
using gltest::kSize;
using gltest::near;
using gltest::pixel;
using gltest::Rgba;

namespace {

using gltest::kBackground;
using gltest::kBackgroundPixel;

class PainterTest : public gltest::PainterFixture {};

// A texture whose every pixel is distinct, so any misplaced coordinate shows.
Rgba atlasPixel(int x, int y) {
    return {40 + x * 50, 40 + y * 50, 200, 255};
}

TexturePtr gradientAtlas(int w, int h, double scale = 1.0) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgba c = atlasPixel(x, y);
            px.insert(px.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                 static_cast<std::uint8_t>(c.b), 255});
        }
    }
    return Texture::fromPixels(std::move(px), w, h, scale);
}

}  // namespace

// A half-transparent red quad (left half) and an image of the same premultiplied
// red (right half) over the background, through a parent sprite, in every mode.
TEST_F(PainterTest, BlendModesOverKnownBackground) {
    struct Case {
        const char* name;
        BlendMode parentMode, childMode;
        double parentAlpha, childAlpha;
        Rgba expected;
    };
    const Rgba normal{160, 64, 96, 255};
    const Rgba add{192, 128, 192, 255};
    const Case cases[] = {
        {"normal", BlendMode::Auto, BlendMode::Normal, 1, 0.5, normal},
        {"add", BlendMode::Auto, BlendMode::Add, 1, 0.5, add},
        {"multiply", BlendMode::Auto, BlendMode::Multiply, 1, 0.5, {64, 64, 96, 255}},
        {"screen", BlendMode::Auto, BlendMode::Screen, 1, 0.5, {160, 128, 192, 255}},
        {"erase", BlendMode::Auto, BlendMode::Erase, 1, 0.5, {32, 64, 96, 128}},
        {"none", BlendMode::Auto, BlendMode::None, 1, 0.5, {128, 0, 0, 128}},
        {"auto at the root is normal", BlendMode::Auto, BlendMode::Auto, 1, 0.5, normal},
        {"auto inherits the parent's", BlendMode::Add, BlendMode::Auto, 1, 0.5, add},
        {"own mode beats the parent's", BlendMode::Add, BlendMode::Normal, 1, 0.5, normal},
        {"parent alpha multiplies", BlendMode::Auto, BlendMode::Normal, 0.5, 1, normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(kSize, kSize, kBackground);
        auto parent = make<Sprite>();
        parent->setBlendMode(c.parentMode);
        parent->setAlpha(c.parentAlpha);
        stage.addChild(parent);
        auto quad = make<Quad>(kSize / 2, kSize, 0xFF0000);
        quad->setBlendMode(c.childMode);
        quad->setAlpha(c.childAlpha);
        parent->addChild(quad);
        // The image carries the child's alpha in its premultiplied texels instead of its vertices.
        int texAlpha = static_cast<int>(255 * c.childAlpha + 0.5);
        auto img =
            imageAt(gltest::solidTexture(1, 1, {texAlpha, 0, 0, texAlpha}), kSize / 2, 0, kSize / 2, kSize);
        img->setBlendMode(c.childMode);
        parent->addChild(img);
        render(stage);
        EXPECT_TRUE(near(pixel(16, 32), c.expected)) << "quad";
        EXPECT_TRUE(near(pixel(48, 32), c.expected)) << "image";
    }
}

TEST_F(PainterTest, VertexColoursArePremultipliedAndTintTextures) {
    Stage stage(kSize, kSize, 0x000000);
    auto quad = make<Quad>(32, 32, 0xFFFFFF);
    quad->setVertexColor(1, 0x00FF00);
    quad->setVertexAlpha(1, 0.5);
    stage.addChild(quad);
    auto white = gltest::solidTexture(1, 1, {255, 255, 255, 255});
    auto tinted = imageAt(white, 32, 0, 32, 32);
    tinted->setColor(0x0000FF);
    stage.addChild(tinted);
    render(stage);
    // Near the top right corner of the quad the green, half-transparent vertex dominates.
    EXPECT_TRUE(near(pixel(31, 0), {0, 128, 0, 255}, 8));
    EXPECT_TRUE(near(pixel(0, 31), {255, 255, 255, 255}, 8));
    EXPECT_TRUE(near(pixel(48, 16), {0, 0, 255, 255}));
}

TEST_F(PainterTest, ImagesMapTextureAndAtlasRegionCoordinates) {
    auto atlas = gradientAtlas(4, 4);
    Stage stage(kSize, kSize, kBackground);
    // The whole atlas, 8 pixels per texel, top left.
    auto whole = imageAt(atlas, 0, 0, 32, 32);
    whole->setSmoothing(false);
    stage.addChild(whole);
    // A region, as an atlas entry names it: texels (2..3, 0..1).
    auto region = imageAt(Texture::fromRegion(atlas, {2, 0, 2, 2}), 32, 0, 16, 16);
    region->setSmoothing(false);
    stage.addChild(region);
    // A trimmed region: texels (1..2, 1..2) sit at (1, 2) inside a 4 x 5 frame.
    auto trimmed = make<Image>(Texture::fromRegion(atlas, {1, 1, 2, 2}, Rectangle{-1, -2, 4, 5}));
    trimmed->setSmoothing(false);
    trimmed->setPosition(32, 32);
    trimmed->setScale(4);
    stage.addChild(trimmed);
    render(stage);

    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(near(pixel(x * 8 + 4, y * 8 + 4), atlasPixel(x, y))) << x << "," << y;
    }
    EXPECT_TRUE(near(pixel(36, 4), atlasPixel(2, 0)));
    EXPECT_TRUE(near(pixel(44, 4), atlasPixel(3, 0)));
    EXPECT_TRUE(near(pixel(36, 12), atlasPixel(2, 1)));
    EXPECT_TRUE(near(pixel(44, 12), atlasPixel(3, 1)));
    EXPECT_TRUE(near(pixel(52, 4), kBackgroundPixel));

    EXPECT_DOUBLE_EQ(trimmed->width(), 16);
    EXPECT_DOUBLE_EQ(trimmed->height(), 20);
    EXPECT_TRUE(near(pixel(38, 42), atlasPixel(1, 1)));
    EXPECT_TRUE(near(pixel(42, 42), atlasPixel(2, 1)));
    EXPECT_TRUE(near(pixel(38, 46), atlasPixel(1, 2)));
    EXPECT_TRUE(near(pixel(42, 46), atlasPixel(2, 2)));
    for (auto [x, y] : {std::pair{34, 42}, {46, 42}, {38, 38}, {38, 50}}) {
        EXPECT_TRUE(near(pixel(x, y), kBackgroundPixel)) << "outside the trimmed region at " << x << "," << y;
    }
}

TEST_F(PainterTest, TextureScaleAndContentScaleMapPointsToPixels) {
    // 4 x 4 pixels at scale 2 is 2 x 2 points; a 32-point stage on 64 pixels doubles it again.
    auto atlas = gradientAtlas(4, 4, 2.0);
    Stage stage(32, 32, kBackground);
    auto img = make<Image>(Texture::fromRegion(atlas, {1, 0, 1, 1}));  // texels (2..3, 0..1)
    img->setSmoothing(false);
    img->setScale(4);  // 4 x 4 points = 8 x 8 pixels, 4 pixels per texel
    stage.addChild(img);
    render(stage);
    EXPECT_TRUE(near(pixel(2, 2), atlasPixel(2, 0)));
    EXPECT_TRUE(near(pixel(6, 6), atlasPixel(3, 1)));
    EXPECT_TRUE(near(pixel(9, 2), kBackgroundPixel));
}

// Every pixel of the frame is either inside the expected stage-space rectangle
// (the covering quad's colour) or outside it (the background).
TEST_F(PainterTest, ClipRectanglesAreScissoredInStageSpace) {
    struct Case {
        const char* name;
        double stageSize;
        std::function<void(Stage&)> build;
        Rectangle visiblePixels;
    };
    auto filler = [] { return make<Quad>(1000, 1000, 0xFF0000); };
    const Case cases[] = {
        {"one clip, not symmetric in y",
         kSize,
         [&](Stage& s) {
             auto sp = make<Sprite>();
             sp->setClipRect(Rectangle{8, 4, 16, 24});
             sp->addChild(filler());
             s.addChild(sp);
         },
         {8, 4, 16, 24}},
        {"nested clips intersect",
         kSize,
         [&](Stage& s) {
             auto outer = make<Sprite>();
             outer->setClipRect(Rectangle{8, 8, 32, 32});
             auto inner = make<Sprite>();
             inner->setX(16);
             inner->setClipRect(Rectangle{0, -8, 32, 24});  // stage (16, -8, 32, 24)
             inner->addChild(filler());
             outer->addChild(inner);
             s.addChild(outer);
         },
         {16, 8, 24, 8}},
        {"a scaled sprite clips its scaled rectangle",
         kSize,
         [&](Stage& s) {
             auto sp = make<Sprite>();
             sp->setScale(2);
             sp->setPosition(4, 0);
             sp->setClipRect(Rectangle{2, 4, 8, 4});
             sp->addChild(filler());
             s.addChild(sp);
         },
         {8, 8, 16, 8}},
        {"content scale 2",
         32,
         [&](Stage& s) {
             auto sp = make<Sprite>();
             sp->setClipRect(Rectangle{4, 2, 8, 6});
             sp->addChild(filler());
             s.addChild(sp);
         },
         {8, 4, 16, 12}},
        {"disjoint nested clips draw nothing",
         kSize,
         [&](Stage& s) {
             auto outer = make<Sprite>();
             outer->setClipRect(Rectangle{0, 0, 8, 8});
             auto inner = make<Sprite>();
             inner->setClipRect(Rectangle{16, 16, 8, 8});
             inner->addChild(filler());
             outer->addChild(inner);
             s.addChild(outer);
         },
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(c.stageSize, c.stageSize, kBackground);
        c.build(stage);
        render(stage);
        const auto px = testsupport::readFramebuffer();
        int wrong = 0;
        for (int y = 0; y < kSize && wrong < 5; ++y) {
            for (int x = 0; x < kSize && wrong < 5; ++x) {
                bool inside = c.visiblePixels.contains(x + 0.5, y + 0.5);
                Rgba want = inside ? Rgba{255, 0, 0, 255} : kBackgroundPixel;
                if (!near(px.at(x, y), want, 0)) {
                    ++wrong;
                    ADD_FAILURE() << "at " << x << "," << y << ": " << near(px.at(x, y), want, 0).message();
                }
            }
        }
    }
}

TEST_F(PainterTest, ClipEndsWithItsSpriteAndSiblingsDrawUnclipped) {
    Stage stage(kSize, kSize, kBackground);
    auto clipped = make<Sprite>();
    clipped->setClipRect(Rectangle{0, 0, 8, 8});
    clipped->addChild(make<Quad>(64, 64, 0xFF0000));
    stage.addChild(clipped);
    auto after = make<Quad>(16, 16, 0x00FF00);
    after->setPosition(40, 40);
    stage.addChild(after);
    render(stage);
    EXPECT_TRUE(near(pixel(4, 4), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(20, 20), kBackgroundPixel));
    EXPECT_TRUE(near(pixel(48, 48), {0, 255, 0, 255}));
}

TEST_F(PainterTest, BatchesFlushOnlyOnTextureBlendShaderOrClipChange) {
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
TEST_F(PainterTest, DrawingsMoveToTheBatchOfTheirKindOnlyPastWhatTheyDoNotOverlap) {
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

TEST_F(PainterTest, BatchOverSixteenBitIndicesIsSplitAndDrawsEverything) {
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

TEST_F(PainterTest, RenderTargetKeepsTopRowFirstAndShowsUprightAsAnImage) {
    // 16 x 8 points at scale 2: 32 x 16 pixels.
    auto target = RenderTarget::create(16, 8, 2);
    EXPECT_EQ(target->nativeWidth(), 32);
    EXPECT_EQ(target->nativeHeight(), 16);
    EXPECT_TRUE(target->isRenderTarget());

    Stage stage(kSize, kSize, kBackground);
    Quad red(4, 4, 0xFF0000);  // the target's top-left corner
    painter.beginFrame(kSize, kSize, kSize, kSize, kBackground);
    painter.pushClipRect({40, 40, 8, 8});  // the frame's clip must not reach into the target
    painter.pushRenderTarget(*target);
    EXPECT_TRUE(painter.isDrawingToRenderTarget());
    EXPECT_EQ(painter.clipRect(), nullptr);
    painter.clear(0, 0);
    painter.drawObject(red);
    painter.popRenderTarget();
    Quad green(64, 64, 0x00FF00);
    painter.drawObject(green);  // still clipped to the frame's rectangle
    painter.popClipRect();
    auto shown = make<Image>(target);
    shown->setSmoothing(false);
    painter.drawObject(*shown);
    painter.endFrame();

    auto px = target->readPixels();
    EXPECT_TRUE(near(gltest::at(px, 32, 1, 1), {255, 0, 0, 255}));
    EXPECT_TRUE(near(gltest::at(px, 32, 7, 7), {255, 0, 0, 255}));
    EXPECT_TRUE(near(gltest::at(px, 32, 9, 1), {0, 0, 0, 0}));
    EXPECT_TRUE(near(gltest::at(px, 32, 1, 9), {0, 0, 0, 0}));
    EXPECT_TRUE(near(gltest::at(px, 32, 31, 15), {0, 0, 0, 0}));

    EXPECT_TRUE(near(pixel(1, 1), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(3, 3), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(1, 6), kBackgroundPixel));
    EXPECT_TRUE(near(pixel(6, 1), kBackgroundPixel));
    EXPECT_TRUE(near(pixel(44, 44), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(36, 44), kBackgroundPixel));
}

TEST_F(PainterTest, RenderTargetOutsideAFrameRestoresBindingAndViewport) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 20, 30);
    auto target = RenderTarget::create(8, 8);
    auto inner = RenderTarget::create(4, 4);
    Quad blue(8, 8, 0x0000FF);
    Quad white(2, 2, 0xFFFFFF);
    painter.pushRenderTarget(*target);
    painter.clear(0x000000, 1);
    painter.drawObject(blue);
    painter.pushRenderTarget(*inner);  // nested: the outer target comes back on pop
    painter.clear();
    painter.drawObject(white);
    painter.popRenderTarget();
    white.setPosition(6, 6);
    painter.drawObject(white);
    painter.popRenderTarget();
    EXPECT_FALSE(painter.isDrawingToRenderTarget());

    GLint fbo = -1, vp[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(fbo, 0);
    EXPECT_EQ(vp[2], 20);
    EXPECT_EQ(vp[3], 30);

    auto px = target->readPixels();
    EXPECT_TRUE(near(gltest::at(px, 8, 1, 1), {0, 0, 255, 255}));
    EXPECT_TRUE(near(gltest::at(px, 8, 7, 7), {255, 255, 255, 255}));
    auto innerPx = inner->readPixels();
    EXPECT_TRUE(near(gltest::at(innerPx, 4, 1, 1), {255, 255, 255, 255}));
    EXPECT_TRUE(near(gltest::at(innerPx, 4, 3, 3), {0, 0, 0, 0}));
}

TEST_F(PainterTest, DisposedRenderTargetDrawsNothing) {
    auto target = RenderTarget::create(8, 8);
    target->dispose();
    EXPECT_EQ(target->framebuffer(), 0u);
    Quad red(64, 64, 0xFF0000);
    painter.beginFrame(kSize, kSize, kSize, kSize, kBackground);
    painter.pushRenderTarget(*target);
    painter.drawObject(red);  // goes nowhere, least of all into the frame
    painter.popRenderTarget();
    painter.endFrame();
    EXPECT_TRUE(near(pixel(10, 10), kBackgroundPixel));
}

// The fill is every drawn pixel, in the target it lands in, over the window's
// pixels: what is off the target or outside the clip is not filled.
TEST_F(PainterTest, TheFillCountsEachDrawsPixelsInItsTargetOverTheWindow) {
    constexpr double kWindow = kSize * kSize;
    struct Case {
        const char* name;
        double stageSize;  // the stage shows in the 64 x 64 window
        std::function<void(Painter&)> draw;
        double pixels;
    };
    auto quadAt = [](double x, double y, double w, double h) {
        auto q = make<Quad>(w, h, 0xFF0000);
        q->setPosition(x, y);
        return q;
    };
    const Case cases[] = {
        {"the whole window", kSize, [&](Painter& p) { p.drawObject(*quadAt(0, 0, kSize, kSize)); }, kWindow},
        {"half off the right edge and a quarter off the top", kSize,
         [&](Painter& p) { p.drawObject(*quadAt(32, -16, 64, 64)); }, 32 * 48},
        {"a content scale of 2 counts pixels, not points", 32,
         [&](Painter& p) { p.drawObject(*quadAt(4, 4, 8, 8)); }, 16 * 16},
        {"a turned square, its corners cut by the window", kSize,
         [&](Painter& p) {
             // A diamond centred on (0, 32) with half-diagonal 16: the window holds its right half.
             auto q = quadAt(0, 16, 16 * std::sqrt(2.0), 16 * std::sqrt(2.0));
             q->setRotation(std::acos(-1.0) / 4);
             p.drawObject(*q);
         },
         16 * 16},
        {"inside a clip", kSize,
         [&](Painter& p) {
             p.pushClipRect({8, 8, 10, 4});
             p.drawObject(*quadAt(0, 0, kSize, kSize));
             p.popClipRect();
         },
         40},
        {"an offscreen picture and the quad that shows it", kSize,
         [&](Painter& p) {
             auto target = RenderTarget::create(16, 8, 2);  // 32 x 16 pixels
             p.pushRenderTarget(*target);
             p.drawObject(*quadAt(0, 0, 100, 100));
             p.popRenderTarget();
             auto shown = make<Image>(target);
             p.drawObject(*shown);  // its 16 x 8 points in the window
         },
         32 * 16 + 16 * 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        painter.beginFrame(kSize, kSize, c.stageSize, c.stageSize, kBackground);
        c.draw(painter);
        painter.endFrame();
        EXPECT_NEAR(painter.fill().pixels(), c.pixels, 1e-6 * c.pixels + 1e-3);
        EXPECT_NEAR(painter.fill().screens(), c.pixels / kWindow, 1e-6);
    }
    // A new frame starts from nothing.
    painter.beginFrame(kSize, kSize, kSize, kSize, kBackground);
    painter.endFrame();
    EXPECT_EQ(painter.fill().pixels(), 0);
}

// Added black changes no colour, and its alpha nothing where the alpha is
// full: in a window nothing erased this frame it is not drawn at all.
TEST_F(PainterTest, AddedBlackIsLeftOutWhereItChangesNothing) {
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
TEST_F(PainterTest, WhatALaterOpaqueDrawingHidesIsLeftOut) {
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
TEST_F(PainterTest, APictureIsFilteredUnlessEachPixelIsItsTexel) {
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

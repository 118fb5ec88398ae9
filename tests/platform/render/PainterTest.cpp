/*
 * Draws small scenes with the painter and compares the resulting pixels, or the painter's count of
 * filled pixels, with values worked out by hand. Tests of the display tree build a Stage and
 * render it; tests of render targets and of the fill call the painter directly, opening a frame,
 * pairing pushes with pops and ending the frame before reading back. Pixel positions count from
 * the top left, in window or target pixels, which differ from stage points when a scale is
 * involved.
 */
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
using gltest::atlasPixel;
using gltest::gradientAtlas;
using gltest::imageAt;
using gltest::kSize;
using gltest::near;
using gltest::pixel;
using gltest::Rgba;

namespace {

using gltest::kBackground;
using gltest::kBackgroundPixel;

class PainterTest : public gltest::PainterFixture {};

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
    // The background is (64, 128, 192) and the source is premultiplied half red, (128, 0, 0, 128).
    // Normal adds the source to half the background: 128 + 32 = 160, 64, 96.
    const Rgba normal{160, 64, 96, 255};
    // Add keeps the whole background: 128 + 64 = 192, with green and blue untouched and alpha held
    // at 255.
    const Rgba add{192, 128, 192, 255};
    // The other modes from the same numbers: multiply gives red 64 x 0.5 + 64 x 0.5 = 64; screen
    // gives 128 + 64 x 0.5 = 160 and leaves green and blue whole; erase halves all four background
    // channels; none replaces the background, alpha included.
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
        // At a child alpha of 0.5 the texel is (128, 0, 0, 128), the same source colour the quad
        // gets from its vertices, so one expected value serves both halves. In the last row the
        // texel is opaque and the parent's alpha alone has to halve it.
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
    // Premultiplied, this vertex is (0, 128, 0) at half alpha, and the black stage adds nothing to
    // it. Without premultiplying, green would come out too bright.
    quad->setVertexAlpha(1, 0.5);
    stage.addChild(quad);
    auto white = gltest::solidTexture(1, 1, {255, 255, 255, 255});
    auto tinted = imageAt(white, 32, 0, 32, 32);
    tinted->setColor(0x0000FF);
    stage.addChild(tinted);
    render(stage);
    // Near the top right corner of the quad the green, half-transparent vertex dominates.
    EXPECT_TRUE(near(pixel(31, 0), {0, 128, 0, 255}, 8));
    // The opposite corner keeps its own white. The tolerance of 8 allows for the pixel's centre
    // lying half a pixel inside the corner, where the neighbouring vertices still blend in a
    // little.
    EXPECT_TRUE(near(pixel(0, 31), {255, 255, 255, 255}, 8));
    EXPECT_TRUE(near(pixel(48, 16), {0, 0, 255, 255}));
}

TEST_F(PainterTest, ImagesMapTextureAndAtlasRegionCoordinates) {
    auto atlas = gradientAtlas(4, 4);
    Stage stage(kSize, kSize, kBackground);
    // The whole atlas, 8 pixels per texel, top left.
    auto whole = imageAt(atlas, 0, 0, 32, 32);
    // With smoothing off a pixel takes the colour of a single texel, so it can be compared with
    // the atlas directly instead of with a blend of neighbours.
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
    // The 4 x 5 frame covers 16 x 20 pixels from (32, 32). The texels begin at (32 + 1 x 4, 32 + 2
    // x 4) = (36, 40) and end at (44, 48).
    trimmed->setScale(4);
    stage.addChild(trimmed);
    render(stage);

    // Samples the middle of each 8-pixel block, away from the edges between texels.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(near(pixel(x * 8 + 4, y * 8 + 4), atlasPixel(x, y))) << x << "," << y;
    }
    // Two texels over 16 points is again 8 pixels a texel, so x = 36 and 44 are the middles of the
    // region's columns. A mapping that ignored the region would show the atlas's first column
    // here.
    EXPECT_TRUE(near(pixel(36, 4), atlasPixel(2, 0)));
    EXPECT_TRUE(near(pixel(44, 4), atlasPixel(3, 0)));
    EXPECT_TRUE(near(pixel(36, 12), atlasPixel(2, 1)));
    EXPECT_TRUE(near(pixel(44, 12), atlasPixel(3, 1)));
    // Just past the region's right edge at 48.
    EXPECT_TRUE(near(pixel(52, 4), kBackgroundPixel));

    // The size comes from the frame, not from the 2 x 2 texels left after trimming, which would
    // give 8 x 8.
    EXPECT_DOUBLE_EQ(trimmed->width(), 16);
    EXPECT_DOUBLE_EQ(trimmed->height(), 20);
    EXPECT_TRUE(near(pixel(38, 42), atlasPixel(1, 1)));
    EXPECT_TRUE(near(pixel(42, 42), atlasPixel(2, 1)));
    EXPECT_TRUE(near(pixel(38, 46), atlasPixel(1, 2)));
    EXPECT_TRUE(near(pixel(42, 46), atlasPixel(2, 2)));
    // One point beyond each side of the texels, left, right, above and below, yet all within the
    // frame: the trimmed margin has to stay empty rather than stretch the texels over it.
    for (auto [x, y] : {std::pair{34, 42}, {46, 42}, {38, 38}, {38, 50}}) {
        EXPECT_TRUE(near(pixel(x, y), kBackgroundPixel)) << "outside the trimmed region at " << x << "," << y;
    }
}

TEST_F(PainterTest, TextureScaleAndContentScaleMapPointsToPixels) {
    // 4 x 4 pixels at scale 2 is 2 x 2 points; a 32-point stage on 64 pixels doubles it again.
    auto atlas = gradientAtlas(4, 4, 2.0);
    Stage stage(32, 32, kBackground);
    // The region is given in points, so at texture scale 2 its one point from x = 1 covers two
    // texels from x = 2.
    auto img = make<Image>(Texture::fromRegion(atlas, {1, 0, 1, 1}));  // texels (2..3, 0..1)
    img->setSmoothing(false);
    img->setScale(4);  // 4 x 4 points = 8 x 8 pixels, 4 pixels per texel
    stage.addChild(img);
    render(stage);
    // Texels are 4 pixels wide here, so pixels 2 and 6 are in the first and second texel of the
    // region; pixel 9 is past its 8-pixel width.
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
        // In window pixels from the top left, after any sprite scale and content scale.
        Rectangle visiblePixels;
    };
    // Larger than the window in every case, so the clip alone decides where the red ends.
    auto filler = [] { return make<Quad>(1000, 1000, 0xFF0000); };
    const Case cases[] = {
        {"one clip, not symmetric in y",
         kSize,
         [&](Stage& s) {
             auto sp = make<Sprite>();
             // GL counts scissor rows from the bottom. Rows 4 to 28 from the top are 36 to 60 from
             // the bottom of a 64-pixel window, so a missing flip would show red in the wrong
             // rows.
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
             // Across, 8..40 meets 16..48 in 16..40; down, 8..40 meets -8..16 in 8..16. That
             // leaves 24 x 8 pixels at (16, 8).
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
             // Scaled by 2 and moved by 4 across: x = 2 x 2 + 4 = 8, y = 4 x 2 = 8, size 16 x 8.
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
             // The two rectangles share no point. The empty result must still clip everything
             // away, not count as having no clip.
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
        // Stops after five wrong pixels, since a misplaced clip could otherwise report thousands.
        for (int y = 0; y < kSize && wrong < 5; ++y) {
            for (int x = 0; x < kSize && wrong < 5; ++x) {
                // Tests the pixel's centre, so no pixel sits on an edge: for a clip starting at 8,
                // pixel 7 is outside at 7.5 and pixel 8 inside at 8.5.
                bool inside = c.visiblePixels.contains(x + 0.5, y + 0.5);
                Rgba want = inside ? Rgba{255, 0, 0, 255} : kBackgroundPixel;
                // No tolerance: scissor edges are hard and both colours are drawn unblended.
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
    // Large enough to fill the window, so (20, 20) would be red if the clip were not applied. The
    // green quad lies wholly outside the clip and would vanish if the clip outlived its sprite.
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

TEST_F(PainterTest, RenderTargetKeepsTopRowFirstAndShowsUprightAsAnImage) {
    // 16 x 8 points at scale 2: 32 x 16 pixels.
    auto target = RenderTarget::create(16, 8, 2);
    EXPECT_EQ(target->nativeWidth(), 32);
    EXPECT_EQ(target->nativeHeight(), 16);
    EXPECT_TRUE(target->isRenderTarget());

    Stage stage(kSize, kSize, kBackground);
    Quad red(4, 4, 0xFF0000);  // the target's top-left corner
    // The window's size in pixels comes first, then the stage's size in points; here they are
    // equal, so the frame itself has a scale of 1.
    painter.beginFrame(kSize, kSize, kSize, kSize, kBackground);
    painter.pushClipRect({40, 40, 8, 8});  // the frame's clip must not reach into the target
    painter.pushRenderTarget(*target);
    EXPECT_TRUE(painter.isDrawingToRenderTarget());
    // A target starts without a clip, as the frame's rectangle is in another surface's
    // coordinates. Popping the target brings the rectangle back for the green quad below.
    EXPECT_EQ(painter.clipRect(), nullptr);
    // Colour 0 at alpha 0 leaves the target transparent, so whatever the red quad misses reads
    // back as four zeros.
    painter.clear(0, 0);
    painter.drawObject(red);
    painter.popRenderTarget();
    Quad green(64, 64, 0x00FF00);
    painter.drawObject(green);  // still clipped to the frame's rectangle
    painter.popClipRect();
    // Shown only after the pop, because in GL sampling a texture that is also being drawn into is
    // undefined.
    auto shown = make<Image>(target);
    shown->setSmoothing(false);
    painter.drawObject(*shown);
    painter.endFrame();

    auto px = target->readPixels();
    // The red quad's 4 points are 8 pixels at scale 2, so 7 is still inside and 9 is outside. Red
    // near row 0 shows that the top row is read back first.
    EXPECT_TRUE(near(gltest::at(px, 32, 1, 1), {255, 0, 0, 255}));
    EXPECT_TRUE(near(gltest::at(px, 32, 7, 7), {255, 0, 0, 255}));
    EXPECT_TRUE(near(gltest::at(px, 32, 9, 1), {0, 0, 0, 0}));
    EXPECT_TRUE(near(gltest::at(px, 32, 1, 9), {0, 0, 0, 0}));
    EXPECT_TRUE(near(gltest::at(px, 32, 31, 15), {0, 0, 0, 0}));

    EXPECT_TRUE(near(pixel(1, 1), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(3, 3), {255, 0, 0, 255}));
    // Inside the image, which is 8 points high, but over its transparent part. Drawn upside down,
    // the red would fill rows 4 to 7 and show here.
    EXPECT_TRUE(near(pixel(1, 6), kBackgroundPixel));
    EXPECT_TRUE(near(pixel(6, 1), kBackgroundPixel));
    EXPECT_TRUE(near(pixel(44, 44), {0, 255, 0, 255}));
    // Within the green quad's area but left of the clip, which starts at x = 40.
    EXPECT_TRUE(near(pixel(36, 44), kBackgroundPixel));
}

TEST_F(PainterTest, RenderTargetOutsideAFrameRestoresBindingAndViewport) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A size neither target has, so a viewport left over from one of them cannot pass for the
    // restored one.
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
    // The same quad now goes to the outer target's bottom right corner, at 6..8 each way. Finding
    // it there shows that the inner pop restored both the outer target and its 8 x 8 mapping.
    white.setPosition(6, 6);
    painter.drawObject(white);
    painter.popRenderTarget();
    EXPECT_FALSE(painter.isDrawingToRenderTarget());

    // Starts at -1 so that a query which wrote nothing is not mistaken for framebuffer 0.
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
    // The inner target is transparent beyond its 2 x 2 white quad, so neither the blue drawn
    // before it nor the white drawn after it landed here.
    EXPECT_TRUE(near(gltest::at(innerPx, 4, 3, 3), {0, 0, 0, 0}));
}

TEST_F(PainterTest, DisposedRenderTargetDrawsNothing) {
    auto target = RenderTarget::create(8, 8);
    target->dispose();
    // 0 is also GL's name for the default framebuffer, so simply binding a disposed target's name
    // would send its drawing to the window.
    EXPECT_EQ(target->framebuffer(), 0u);
    // Covers the whole window, so a leak into the frame would turn the sampled pixel red.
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
        // A sum over the frame's draws, target pixels included, so it can exceed the number of
        // pixels in the window.
        double pixels;
    };
    auto quadAt = [](double x, double y, double w, double h) {
        auto q = make<Quad>(w, h, 0xFF0000);
        q->setPosition(x, y);
        return q;
    };
    // In the second row x runs from 32 to 64 and y from 0 to 48 once cut by the window, which is
    // 32 x 48 = 1536 pixels. In the third, 8 points are 16 pixels a side, which is 256.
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
             // An eighth of a turn about the quad's top left corner at (0, 16) puts the others at
             // (16, 32), (0, 48) and (-16, 32). The area is 512 and the half right of x = 0 is
             // 256, while a bounding box would count 16 x 32 = 512.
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
             // Cut to the target's 32 x 16 = 512 pixels. Showing the picture adds 16 x 8 = 128,
             // for 640 in all, or 640 / 4096 = 0.15625 screens.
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
        // A relative part for large areas plus a small fixed part, as clipping a turned quad goes
        // through rounded floating point.
        EXPECT_NEAR(painter.fill().pixels(), c.pixels, 1e-6 * c.pixels + 1e-3);
        EXPECT_NEAR(painter.fill().screens(), c.pixels / kWindow, 1e-6);
    }
    // A new frame starts from nothing.
    painter.beginFrame(kSize, kSize, kSize, kSize, kBackground);
    painter.endFrame();
    // The frame was still cleared to the background, so this also shows that clearing does not
    // count as fill.
    EXPECT_EQ(painter.fill().pixels(), 0);
}

/*
 * Checks the eye built by Oracle: its sizes, the noise and wedge textures it bakes, the order and
 * placing of its layers, the rocking of the coloured iris and the release of its textures. The
 * shading and noise tests call static functions and need no stage. The others use EyeFixture,
 * which sets up a 568 x 320 stage at scale 2 and skips them when the generated atlas is absent.
 * They read the display tree and texture pixels directly and draw nothing to a screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>

#include "framework/utils/ImageUtils.h"
#include "game/view/animatedElements/EyeTestSupport.h"
#include "game/view/animatedElements/Oracle.h"
#include "game/view/animatedElements/eyeLids/EyeLids.h"
#include "platform/display/Quad.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Screenshot.h"
#include "platform/support/GLTestSupport.h"
#include "platform/textures/Texture.h"

namespace {

using eyetest::EyeFixture;
using OracleTest = EyeFixture;
constexpr double PI = std::numbers::pi;

// Returns the picture of a holder that has exactly one child, and null for a null holder, any
// other number of children or a child that is no image. The pointer is borrowed from the holder
// and must not outlive it.
const platform::Image* imageOf(const platform::DisplayObject* holder) {
    auto* container = dynamic_cast<const platform::DisplayObjectContainer*>(holder);
    if (!container || container->numChildren() != 1) return nullptr;
    return dynamic_cast<const platform::Image*>(container->getChildAt(0));
}

TEST(OracleShading, SizesComeFromTheStageAndAreHalved) {
    struct Case {
        int w, h, s;
        int inset, discRadius, holeDiameter;
    };
    // The disc radius is a quarter of the stage width in points, 568 / 4 = 142, and ignores the
    // scale. Inset and hole are in pixels and grow with it: two stages of the same shape give an
    // inset of 78 at scale 1 and 314 at scale 4.
    for (Case k : {Case{568, 320, 2, 209, 142, 359}, Case{512, 384, 1, 78, 128, 177},
                   Case{480, 320, 1, 88, 120, 151}, Case{1024, 768, 4, 314, 256, 1733}}) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + "@" + std::to_string(k.s));
        auto sizes = Oracle::shadingSizes(k.w, k.h, k.s);
        EXPECT_EQ(sizes.inset, k.inset);
        EXPECT_EQ(sizes.discRadius, k.discRadius);
        EXPECT_EQ(sizes.holeDiameter, k.holeDiameter);
    }
}

TEST(OracleNoise, IsOpaqueDeterministicAndGreyOnlyWhenAsked) {
    // The size is 75 s by 25 s, so scale 2 gives 150 x 50. Two rasters built alike must match byte
    // for byte, which rules out the scripted random source or any other changing seed.
    auto grey = Oracle::makeNoiseRaster(2, true);
    auto again = Oracle::makeNoiseRaster(2, true);
    auto colour = Oracle::makeNoiseRaster(2, false);
    ASSERT_EQ(grey->width(), 150);
    ASSERT_EQ(grey->height(), 50);
    EXPECT_EQ(grey->toRgba(), again->toRgba());
    bool allOpaque = true, allGrey = true, colourGrey = true;
    // Start at the opposite ends so that the first pixel sets both. With alpha at 255 the
    // premultiplied values equal the plain colours, so the spread is that of the noise itself.
    int lo = 255, hi = 0;
    for (int y = 0; y < grey->height(); ++y) {
        for (int x = 0; x < grey->width(); ++x) {
            auto g = grey->premultipliedAt(x, y), c = colour->premultipliedAt(x, y);
            allOpaque = allOpaque && g[3] == 255 && c[3] == 255;
            allGrey = allGrey && g[0] == g[1] && g[1] == g[2];
            colourGrey = colourGrey && c[0] == c[1] && c[1] == c[2];
            lo = std::min<int>(lo, g[0]);
            hi = std::max<int>(hi, g[0]);
        }
    }
    EXPECT_TRUE(allOpaque);
    EXPECT_TRUE(allGrey);
    EXPECT_FALSE(colourGrey);
    EXPECT_GT(hi - lo, 40) << "the noise should vary across the fibre";
}

TEST_F(OracleTest, LayersStackInOrderAroundTheIrisCentre) {
    auto oracle = platform::make<Oracle>(static_cast<int>(0.45 * H));
    stage_->addChild(oracle);
    EXPECT_EQ(oracle->eyeRadius(), 144);
    ASSERT_EQ(oracle->numChildren(), 2);
    EXPECT_EQ(oracle->getChildAt(0), oracle->eyeContainer().get());
    EXPECT_EQ(oracle->getChildAt(1), oracle->shadingRing().get());
    auto& eye = *oracle->eyeContainer();
    const platform::DisplayObject* order[] = {oracle->sclera().get(), oracle->greyIris().get(),
                                              oracle->colorIris().get(), oracle->cornea().get(),
                                              oracle->irisOverlay().get()};
    ASSERT_EQ(eye.numChildren(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(eye.getChildAt(i), order[i]) << i;

    auto& sclera = *oracle->sclera();
    EXPECT_DOUBLE_EQ(sclera.alpha(), 0.8);
    EXPECT_DOUBLE_EQ(sclera.scaleX(), ImageUtils::multiResolutionScaleFactor());
    // The sclera is placed by its top left corner, so its middle has to be worked out. The irises
    // and the cornea have their origin at their centre, and their x and y can be compared with it
    // directly.
    const double cx = sclera.x() + sclera.width() / 2, cy = sclera.y() + sclera.height() / 2;
    for (const auto& centred : {oracle->greyIris(), oracle->colorIris(), oracle->cornea()}) {
        EXPECT_DOUBLE_EQ(centred->x(), cx);
        EXPECT_DOUBLE_EQ(centred->y(), cy);
    }
    // Bounds in the eye's own space give the overlay's middle whatever its pivot and scale are.
    auto overlay = oracle->irisOverlay()->getBounds(&eye);
    EXPECT_NEAR(overlay.x + overlay.width / 2, cx, 1e-6);
    EXPECT_NEAR(overlay.y + overlay.height / 2, cy, 1e-6);
    EXPECT_DOUBLE_EQ(oracle->colorIris()->alpha(), 0.35);
    // The cornea is 35 points across its radius, pivoted on its centre.
    EXPECT_NEAR(oracle->cornea()->width(), 70, 1);
    EXPECT_NEAR(oracle->cornea()->pivotX(), oracle->cornea()->width() / 2, 1e-9);

    // The eye container is centred on the stage.
    auto box = eye.getBounds(stage_.get());
    EXPECT_NEAR(box.x + box.width / 2, W / 2.0, 1);
    EXPECT_NEAR(box.y + box.height / 2, H / 2.0, 1);
    oracle->dispose();
}

TEST_F(OracleTest, EachIrisRingSharesOneFibreTextureRoundItsRadius) {
    auto oracle = platform::make<Oracle>(144);
    for (const auto& ring : {oracle->greyIris(), oracle->colorIris()}) {
        ASSERT_EQ(ring->numChildren(), 24);
        std::set<const platform::Texture*> textures;
        for (int i = 0; i < 24; ++i) {
            SCOPED_TRACE(i);
            auto* fibre = ring->getChildAt(i);
            const double angle = i * 2 * PI / 24;
            EXPECT_NEAR(fibre->x(), std::cos(angle) * 50, 1e-9);
            EXPECT_NEAR(fibre->y(), std::sin(angle) * 50, 1e-9);
            // The remainder brings the angle into the range from -pi to pi, in which the rotation
            // is stored: fibre 18 stands at 270 degrees and reads as -90.
            EXPECT_NEAR(fibre->rotation(), std::remainder(angle, 2 * PI), 1e-9);
            auto* image = imageOf(fibre);
            ASSERT_TRUE(image);
            textures.insert(image->texture().get());
            EXPECT_NEAR(fibre->pivotX(), image->width() / 2, 1e-9);
            EXPECT_NEAR(fibre->pivotY(), image->height() / 2, 1e-9);
        }
        // One texture serves the 24 fibres of a ring, so disposing of it affects them all. The
        // grey and the coloured ring must each have their own, as checked after the loop.
        ASSERT_EQ(textures.size(), 1u);
        // The clipped raster of 75 s by 25 s pixels, shown at the content scale.
        auto* texture = *textures.begin();
        EXPECT_EQ(texture->scale(), S);
        EXPECT_NEAR(texture->nativeWidth(), 75 * S, 1);
        EXPECT_NEAR(texture->nativeHeight(), 25 * S, 1);
    }
    EXPECT_NE(imageOf(oracle->greyIris()->getChildAt(0))->texture(),
              imageOf(oracle->colorIris()->getChildAt(0))->texture());
    oracle->dispose();
}

TEST_F(OracleTest, FibreIsAWedgeOfNoise) {
    auto oracle = platform::make<Oracle>(144);
    auto texture = imageOf(oracle->greyIris()->getChildAt(0))->texture();
    const auto& px = texture->pixels();
    const int w = texture->nativeWidth(), h = texture->nativeHeight();
    ASSERT_EQ(px.size(), static_cast<std::size_t>(w) * h * 4);
    // Four bytes per pixel in rows from the top, with alpha as the last byte.
    auto alpha = [&](int x, int y) { return px[(static_cast<std::size_t>(y) * w + x) * 4 + 3]; };
    // Pointed at the inner end (x = 0, toward the iris centre once placed) and
    // wide further out. The polygon builder fits the point to the box's left
    // edge and spans twice that side's extent, so the wide side stands at
    // three quarters of the raster's length and the rest is empty.
    const int wideX = w * 3 / 4 - 3;
    int pointEnd = 0, wideEnd = 0;
    for (int y = 0; y < h; ++y) {
        pointEnd += alpha(1, y) > 128;
        wideEnd += alpha(wideX, y) > 128;
    }
    EXPECT_GT(wideEnd, h * 3 / 4);
    EXPECT_LT(pointEnd, h / 4);
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(0, h - 1), 0);
    EXPECT_EQ(alpha(w / 2, h / 2), 255);
    for (int y = 0; y < h; ++y) EXPECT_EQ(alpha(w - 2, y), 0) << y;
    oracle->dispose();
}

TEST_F(OracleTest, ShadingRingIsAStretchedMultipliedDiscWithAHole) {
    auto oracle = platform::make<Oracle>(144);
    auto& ring = *oracle->shadingRing();
    EXPECT_EQ(ring.blendMode(), platform::BlendMode::Multiply);
    EXPECT_DOUBLE_EQ(ring.alpha(), 0.55);
    EXPECT_DOUBLE_EQ(ring.scaleX(), 4);
    EXPECT_DOUBLE_EQ(ring.scaleY(), 2.1);
    EXPECT_DOUBLE_EQ(ring.x(), W / 2);
    EXPECT_DOUBLE_EQ(ring.y(), H / 2);
    auto texture = imageOf(&ring)->texture();
    ASSERT_EQ(texture->nativeWidth(), 568);
    ASSERT_EQ(texture->nativeHeight(), 568);
    // The 568 pixels are 284 points at scale 2. Stretched by 4 and 2.1 they cover 1136 x 596.4
    // points, more than the stage, and turn the round hole into an ellipse.
    EXPECT_NEAR(ring.width(), 4 * 284, 1e-6);
    EXPECT_NEAR(ring.height(), 2.1 * 284, 1e-6);
    EXPECT_NEAR(ring.pivotX(), 142, 1e-9);

    const auto& px = texture->pixels();
    auto at = [&](int x, int y) {
        std::size_t i = (static_cast<std::size_t>(y) * 568 + x) * 4;
        return gltest::Rgba{px[i], px[i + 1], px[i + 2], px[i + 3]};
    };
    // The hole (radius 179.5 pixels) is cut clean; just outside it the disc is
    // still reddish; at the rim it has gone to black.
    EXPECT_EQ(at(284, 284).a, 0);
    // Samples run to the right from the centre at 284: 178 is just inside the hole, 185 just
    // outside it, and 281 is 3 pixels short of the disc's edge. The pixel at (2, 2) lies in the
    // texture's corner, beyond the disc.
    EXPECT_EQ(at(284 + 178, 284).a, 0);
    auto inner = at(284 + 185, 284);
    EXPECT_EQ(inner.a, 255);
    EXPECT_GT(inner.r, inner.g + 20);
    auto rim = at(284 + 281, 284);
    EXPECT_EQ(rim.a, 255);
    EXPECT_LT(rim.r, 20);
    EXPECT_EQ(at(2, 2).a, 0);
    oracle->dispose();
}

TEST_F(OracleTest, ColourIrisRocksToTwoRadiansAndBackWhileTheRestStands) {
    auto oracle = platform::make<Oracle>(144);
    // One way takes 12 s. Half way, the ease-out gives 1 - 0.5 x 0.5 = 0.75, and 0.75 x 2 radians
    // is 1.5.
    run(6);
    // Quadratic ease-out half way: 0.75 of the way.
    EXPECT_NEAR(oracle->colorIris()->rotation(), 1.5, 1e-3);
    run(6);
    EXPECT_NEAR(oracle->colorIris()->rotation(), 2, 1e-3);
    // The way back retraces the curve: half way back it is where it was half way out.
    run(6);
    EXPECT_NEAR(oracle->colorIris()->rotation(), 1.5, 1e-3);
    run(6);
    EXPECT_NEAR(oracle->colorIris()->rotation(), 0, 1e-3);
    // A quarter of the way out again: 1 - 0.75 x 0.75 = 0.4375, or about 0.88 radians. Passing 0.5
    // shows that the rocking repeats after the full 24 s.
    run(3);
    EXPECT_GT(oracle->colorIris()->rotation(), 0.5);
    EXPECT_DOUBLE_EQ(oracle->greyIris()->rotation(), 0);
    EXPECT_DOUBLE_EQ(oracle->shadingRing()->rotation(), 0);
    EXPECT_TRUE(platform::TweenKit::isTweening(oracle->colorIris()));
    oracle->dispose();
    // The tween is looked for after one more frame, so disposal need not remove it at once, just
    // by the next advance.
    run(1.0 / 60);
    EXPECT_FALSE(platform::TweenKit::isTweening(oracle->colorIris()));
}

TEST_F(OracleTest, DisposalReleasesTheBakedTexturesButNotTheAtlas) {
    auto sclera = Assets::MANAGER.getTexture("sclera");
    ASSERT_TRUE(sclera);
    // The count covers live textures of the whole process, atlas included, so just the difference
    // from this value means anything.
    const int before = platform::Texture::liveCount();
    auto oracle = platform::make<Oracle>(144);
    // Two fibres, the cornea and the shading ring.
    EXPECT_EQ(platform::Texture::liveCount(), before + 4);
    // These handles keep the texture objects alive past dispose(), so that their state can still
    // be asked. They must be cleared, and the oracle let go, before the live count can fall back.
    std::vector<platform::TexturePtr> baked = {imageOf(oracle->greyIris()->getChildAt(0))->texture(),
                                               imageOf(oracle->colorIris()->getChildAt(0))->texture(),
                                               imageOf(oracle->cornea().get())->texture(),
                                               imageOf(oracle->shadingRing().get())->texture()};
    oracle->dispose();
    for (const auto& t : baked) EXPECT_TRUE(t->isDisposed());
    EXPECT_FALSE(sclera->isDisposed());
    baked.clear();
    oracle.reset();
    run(1.0 / 60);
    EXPECT_EQ(platform::Texture::liveCount(), before);
}

TEST_F(OracleTest, MissingPicturesLeaveTheDrawnLayers) {
    // Has to come before the eye and the lids are built, since they look up their pictures while
    // being constructed.
    Assets::MANAGER.purge();
    auto oracle = platform::make<Oracle>(144);
    auto lids = platform::make<EyeLids>();
    EXPECT_EQ(oracle->sclera()->numChildren(), 0);
    EXPECT_EQ(oracle->irisOverlay()->numChildren(), 0);
    EXPECT_EQ(oracle->greyIris()->numChildren(), 24);
    EXPECT_EQ(lids->topLid()->lidHeight(), 0);
    EXPECT_EQ(lids->topLid()->lashes()->numChildren(), 12);
    // Even a lid with no height must run through its blink and come back to the open position.
    lids->blink();
    run(1);
    EXPECT_DOUBLE_EQ(lids->topLid()->y(), lids->openTopY());
    oracle->dispose();
    lids->dispose();
}

}  // namespace

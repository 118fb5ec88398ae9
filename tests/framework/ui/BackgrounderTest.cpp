#include <gtest/gtest.h>

#include <cmath>

#include "framework/ui/Backgrounder.h"
#include "platform/app/Environment.h"
#include "platform/display/Quad.h"
#include "platform/render/RenderTarget.h"
#include "platform/support/GLTestSupport.h"
#include "support/Snapshot.h"

namespace {

// Opens up the layers and the disposal queue.
class TestBackgrounder : public Backgrounder {
public:
    using Backgrounder::Backgrounder;
    const std::shared_ptr<platform::Sprite>& container() const { return _bgContainerSprite; }
    const std::shared_ptr<platform::Sprite>& flatLayer() const { return _bgSprite; }
    const std::shared_ptr<platform::Sprite>& vignetteLayer() const { return _vignette; }
    const std::vector<platform::TexturePtr>& queue() const { return _textureDisposalQueue; }
    double alpha() const { return _vignetteAlpha; }
    double distance() const { return _vignetteSpotlightDistance; }
    double focalPoint() const { return _vignetteSpotlightFocalPoint; }

    platform::Quad* flatQuad() const { return dynamic_cast<platform::Quad*>(_bgSprite->getChildAt(0)); }
    platform::TexturePtr vignetteTexture() const {
        auto* image = dynamic_cast<platform::Image*>(_vignette->getChildAt(0));
        return image ? image->texture() : nullptr;
    }
    // Premultiplied RGBA of the vignette at a stage point (one pixel per point).
    std::array<int, 4> vignetteAt(int x, int y) const {
        auto t = vignetteTexture();
        const auto& p = t->pixels();
        std::size_t i = (static_cast<std::size_t>(y) * t->nativeWidth() + x) * 4;
        return {p[i], p[i + 1], p[i + 2], p[i + 3]};
    }
};

// No stage in these tests: the 512 by 384 design stage stands in.
class BackgrounderTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = platform::Environment::current().contentScaleFactor;
        platform::Environment::current().contentScaleFactor = 2;
    }
    void TearDown() override { platform::Environment::current().contentScaleFactor = saved_; }

private:
    double saved_ = 1;
};

// The vignette's alpha at a distance from the centre of a circle of diameter d, in 0..255.
double expectedAlpha(double vignetteAlpha, double distance, double d) {
    return std::min(1.0, distance / (d / 2)) * vignetteAlpha * 255;
}

}  // namespace

TEST_F(BackgrounderTest, PresetsSetTheVignetteValues) {
    struct Case {
        const char* mode;
        double alpha, distance, focal;
    };
    const Case cases[] = {{"subtle", 0.25, 1.5, 0},
                          {"standard", 0.35, 1.05, 0},
                          {"theater", 0.75, 1.35, 0.15},
                          {"dark", 0.8, 1.1, 0.35},
                          {"bright", 1, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto bg = platform::make<TestBackgrounder>(0x9FEECA, c.mode);
        EXPECT_DOUBLE_EQ(bg->alpha(), c.alpha);
        EXPECT_DOUBLE_EQ(bg->distance(), c.distance);
        EXPECT_DOUBLE_EQ(bg->focalPoint(), c.focal);
        ASSERT_TRUE(bg->vignetteLayer());
        EXPECT_EQ(bg->container()->numChildren(), 2);
        EXPECT_EQ(bg->container()->getChildAt(1), bg->vignetteLayer().get());
        EXPECT_EQ(bg->queue().size(), 1u);
    }
}

TEST_F(BackgrounderTest, LayersCoverTheStageAtTheContentScale) {
    auto bg = platform::make<TestBackgrounder>(0xD05E7E, VignetteMode::SUBTLE);
    EXPECT_TRUE(bg->container()->isFlattened());
    EXPECT_EQ(bg->flatQuad()->color(), 0xD05E7Eu);
    EXPECT_DOUBLE_EQ(bg->flatLayer()->width(), 512);
    EXPECT_DOUBLE_EQ(bg->flatLayer()->height(), 384);
    EXPECT_DOUBLE_EQ(bg->flatLayer()->scaleX(), 2);
    auto t = bg->vignetteTexture();
    EXPECT_EQ(t->nativeWidth(), 512);  // one pixel per point, shown at the content scale
    EXPECT_EQ(t->nativeHeight(), 384);
    EXPECT_DOUBLE_EQ(t->scale(), 2);
    EXPECT_TRUE(t->mipmaps());
    EXPECT_DOUBLE_EQ(bg->vignetteLayer()->width(), 512);
    EXPECT_DOUBLE_EQ(bg->vignetteLayer()->height(), 384);
    EXPECT_DOUBLE_EQ(bg->width(), 512);
}

TEST_F(BackgrounderTest, VignetteDiameterFollowsTheSpotlightDistance) {
    // "standard": d = int(512 x 1.05) = 537, so the stage corners (320 from the
    // centre) lie outside the circle at the full alpha; "subtle": d = 768.
    struct Case {
        const char* mode;
        double alpha, d;
    };
    for (const auto& c : {Case{"standard", 0.35, 537}, Case{"subtle", 0.25, 768}}) {
        SCOPED_TRACE(c.mode);
        auto bg = platform::make<TestBackgrounder>(Backgrounder::DEFAULT_BG_COLOR, c.mode);
        EXPECT_EQ(bg->vignetteAt(256, 192)[3], 0);
        EXPECT_NEAR(bg->vignetteAt(0, 192)[3], expectedAlpha(c.alpha, 256, c.d), 3);
        EXPECT_NEAR(bg->vignetteAt(256, 0)[3], expectedAlpha(c.alpha, 192, c.d), 3);
        EXPECT_NEAR(bg->vignetteAt(0, 0)[3], expectedAlpha(c.alpha, 320, c.d), 3);
        // The colour runs in plain RGB from the cream centre to black at the circle.
        const double t = std::min(1.0, 320 / (c.d / 2));
        EXPECT_NEAR(bg->vignetteAt(511, 383)[0], (1 - t) * 255 * t * c.alpha, 2);
    }
}

TEST_F(BackgrounderTest, BrightVignetteIsWhiteAndTheFocalPointLiesToTheRight) {
    auto bright = platform::make<TestBackgrounder>(0x000000, VignetteMode::BRIGHT);
    auto corner = bright->vignetteAt(0, 0);
    EXPECT_NEAR(corner[3], expectedAlpha(1, 320, 512), 3);
    EXPECT_NEAR(corner[0], corner[3], 2);  // white, premultiplied
    EXPECT_EQ(bright->flatQuad()->color(), 0x000000u);

    // "theater": the clear spot sits 0.15 of the radius right of the centre.
    auto theater = platform::make<TestBackgrounder>(Backgrounder::DEFAULT_BG_COLOR, VignetteMode::THEATER);
    const int radius = static_cast<int>(512 * 1.35) / 2;
    const int focalX = 256 + static_cast<int>(0.15 * radius);
    EXPECT_LE(theater->vignetteAt(focalX, 192)[3], 2);
    EXPECT_GT(theater->vignetteAt(256, 192)[3], 15);
    EXPECT_GT(theater->vignetteAt(0, 192)[3], theater->vignetteAt(511, 192)[3]);
}

TEST_F(BackgrounderTest, ModeNoneHasNoVignetteEvenAfterRefresh) {
    auto bg = platform::make<TestBackgrounder>(0xFFFFFF, VignetteMode::NONE, false);
    EXPECT_FALSE(bg->vignetteLayer());
    EXPECT_TRUE(bg->queue().empty());
    EXPECT_EQ(bg->container()->numChildren(), 1);
    EXPECT_FALSE(bg->container()->isFlattened());

    auto before = bg->flatLayer();
    bg->setBgColor(0x833627);
    EXPECT_EQ(bg->flatQuad()->color(), 0xFFFFFFu);  // only at the next refresh
    bg->refresh();
    EXPECT_NE(bg->flatLayer(), before);
    EXPECT_EQ(bg->flatQuad()->color(), 0x833627u);
    EXPECT_EQ(bg->container()->numChildren(), 1);
    EXPECT_TRUE(bg->queue().empty());
    EXPECT_TRUE(bg->container()->isFlattened());  // refresh flattens whatever the constructor was told
}

TEST_F(BackgrounderTest, RefreshRebuildsTheVignetteAndDisposalReleasesEveryTexture) {
    auto bg = platform::make<TestBackgrounder>(Backgrounder::DEFAULT_BG_COLOR, VignetteMode::DARK);
    auto first = bg->vignetteTexture();
    bg->setVignetteSpotlightDistance(5);  // clamped to 2
    EXPECT_DOUBLE_EQ(bg->distance(), 2);
    bg->setVignetteSpotlightDistance(0);
    EXPECT_DOUBLE_EQ(bg->distance(), 0.1);
    bg->setVignetteSpotlightDistance(2);
    bg->setVignetteSpotlightFocalPoint(0);
    bg->refresh();
    ASSERT_EQ(bg->queue().size(), 2u);
    EXPECT_EQ(bg->container()->numChildren(), 2);
    EXPECT_EQ(bg->container()->getChildAt(0), bg->flatLayer().get());
    EXPECT_NE(bg->vignetteTexture(), first);
    EXPECT_FALSE(first->isDisposed());  // the old layer is taken out, not disposed
    // d = 1024 now: the middle of the left edge lies half way out.
    EXPECT_NEAR(bg->vignetteAt(0, 192)[3], expectedAlpha(0.8, 256, 1024), 3);

    auto second = bg->vignetteTexture();
    bg->dispose();
    EXPECT_TRUE(first->isDisposed());
    EXPECT_TRUE(second->isDisposed());
}

// A recoloured backdrop shows as under a flat plane of the colour in the
// blend (the blend computed by hand from the pixels it had before), at once
// and after a refresh, and back again once cleared; its picture is never drawn
// again for it and no render target is made. A lone flat colour is recoloured
// alike.
TEST_F(BackgrounderTest, RecolouringShowsThePlaneWithoutDrawingThePictureAgain) {
    ASSERT_NE(gltest::context(), nullptr);
    using platform::BlendMode;
    const testsupport::Canvas canvas{512, 384, 0.5};
    struct Spot {
        int x, y;
    };
    const Spot spots[] = {{128, 96}, {4, 4}, {250, 20}};  // the middle, a dark corner, the top edge
    struct Plane {
        const char* name;
        BlendMode mode;
        std::uint32_t color;
    };
    const Plane planes[] = {
        {"black multiply", BlendMode::Multiply, 0x000000},
        {"orange add", BlendMode::Add, 0x833627},
        {"deep blue multiply", BlendMode::Multiply, 0x003340},
    };
    auto underPlane = [](gltest::Rgba d, const Plane& plane) {
        const int c[3] = {static_cast<int>(plane.color >> 16 & 0xFF),
                          static_cast<int>(plane.color >> 8 & 0xFF), static_cast<int>(plane.color & 0xFF)};
        auto one = [&](int v, int k) {
            return plane.mode == BlendMode::Add ? std::min(255, v + c[k]) : v * c[k] / 255;
        };
        return gltest::Rgba{one(d.r, 0), one(d.g, 1), one(d.b, 2), 255};
    };
    for (const char* mode : {VignetteMode::STANDARD, VignetteMode::NONE}) {
        SCOPED_TRACE(mode);
        auto bg = platform::make<TestBackgrounder>(0x406080, mode);
        const auto before = testsupport::snapshot(*bg, canvas);
        const int rebuilds = bg->container()->flattenRebuilds();
        const long targets = platform::RenderTarget::creationCount();
        for (const Plane& plane : planes) {
            SCOPED_TRACE(plane.name);
            bg->setRecolour(plane.mode, plane.color);
            const auto shown = testsupport::snapshot(*bg, canvas);
            for (const Spot& s : spots)
                EXPECT_TRUE(gltest::near(shown.at(s.x, s.y), underPlane(before.at(s.x, s.y), plane)))
                    << s.x << "," << s.y;
        }
        bg->clearRecolour();
        const auto cleared = testsupport::snapshot(*bg, canvas);
        for (const Spot& s : spots) EXPECT_TRUE(gltest::near(cleared.at(s.x, s.y), before.at(s.x, s.y)));
        EXPECT_EQ(bg->container()->flattenRebuilds(), rebuilds);
        // The snapshots' own targets aside.
        EXPECT_EQ(platform::RenderTarget::creationCount() - targets, 4);

        bg->setRecolour(planes[2].mode, planes[2].color);
        bg->refresh();
        const auto refreshed = testsupport::snapshot(*bg, canvas);
        EXPECT_TRUE(gltest::near(refreshed.at(128, 96), underPlane(before.at(128, 96), planes[2])))
            << "the plane stays through a refresh";
        bg->dispose();
    }
}

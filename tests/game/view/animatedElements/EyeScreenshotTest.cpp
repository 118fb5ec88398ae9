#include <gtest/gtest.h>

#include "game/view/animatedElements/EyeTestSupport.h"
#include "game/view/animatedElements/Oracle.h"
#include "game/view/animatedElements/eyeLids/EyeLids.h"
#include "platform/display/Quad.h"
#include "platform/support/GLTestSupport.h"
#include "support/Snapshot.h"

namespace {

using EyeScreenshotTest = eyetest::EyeFixture;

constexpr std::uint32_t kBackdrop = 0x9FEECA;

// The stage drawn into a render target: a flat backdrop, the eye and the lids.
testsupport::RgbaImage renderStage(platform::Stage& stage, const std::string& file) {
    return testsupport::snapshot(stage, {EyeScreenshotTest::W, EyeScreenshotTest::H, EyeScreenshotTest::S},
                                 file);
}

TEST_F(EyeScreenshotTest, EyeUnderOpenAndBlinkingLids) {
    ASSERT_NE(gltest::context(), nullptr);
    stage_->addChild(platform::make<platform::Quad>(W, H, kBackdrop));
    auto oracle = platform::make<Oracle>(static_cast<int>(0.45 * H));
    stage_->addChild(oracle);
    auto lids = platform::make<EyeLids>();
    stage_->addChild(lids);
    run(3);

    auto open = renderStage(*stage_, "eye-open.png");
    // A close-up of the iris, to look at its fibres.
    open.crop(W * S / 2 - 200, H * S / 2 - 200, 400, 400).writePng("eye-open-iris.png");
    auto pixel = [&](const testsupport::RgbaImage& px, double xPt, double yPt) {
        return px.atPoint(xPt, yPt);
    };
    // The shading darkens the backdrop in the corners, outside its elliptical
    // hole, and leaves it between the eye and the hole.
    auto corner = pixel(open, 1, 37), clear = pixel(open, W / 2.0 - 150, H / 2.0);
    EXPECT_TRUE(gltest::near(clear, {0x9F, 0xEE, 0xCA, 255}, 6)) << clear;
    EXPECT_LT(corner.g, clear.g - 60);
    // The pupil's dark ring and the white at the cornea's focal point differ.
    auto pupilEdge = pixel(open, W / 2.0 - 30, H / 2.0);
    auto highlight = pixel(open, W / 2.0 + 17, H / 2.0);
    EXPECT_GT(highlight.r + highlight.g + highlight.b, pupilEdge.r + pupilEdge.g + pupilEdge.b + 150);
    // The white reaches out to where the innermost ring of dots runs, 0.45 H from the centre, in
    // every direction.
    const double reach = static_cast<int>(0.45 * H);
    for (auto [dx, dy] :
         {std::pair{1.0, 0.0}, std::pair{-1.0, 0.0}, std::pair{0.0, 1.0}, std::pair{0.0, -1.0}}) {
        SCOPED_TRACE(testing::Message() << dx << ", " << dy);
        auto inside = pixel(open, W / 2.0 + dx * (reach - 4), H / 2.0 + dy * (reach - 4));
        EXPECT_FALSE(gltest::near(inside, {0x9F, 0xEE, 0xCA, 255}, 20)) << inside;
        if (dy == 0) {
            auto outside = pixel(open, W / 2.0 + dx * (reach + 4), H / 2.0);
            EXPECT_TRUE(gltest::near(outside, {0x9F, 0xEE, 0xCA, 255}, 6)) << outside;
        }
    }
    // The lids cover the top and bottom edges and leave the middle open.
    auto topEdge = pixel(open, 60, 5), bottomEdge = pixel(open, 60, H - 5);
    EXPECT_FALSE(gltest::near(topEdge, clear, 30)) << topEdge;
    EXPECT_FALSE(gltest::near(bottomEdge, clear, 30)) << bottomEdge;

    lids->blink();
    run(0.25);
    auto shut = renderStage(*stage_, "eye-blink.png");
    // Nearly shut: the lids cover the upper and lower iris.
    for (double dy : {-45.0, 45.0}) {
        auto before = pixel(open, W / 2.0, H / 2.0 + dy), after = pixel(shut, W / 2.0, H / 2.0 + dy);
        EXPECT_FALSE(gltest::near(before, after, 30)) << dy;
    }

    oracle->dispose();
    lids->dispose();
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>

#include "game/view/animatedElements/EyeTestSupport.h"
#include "game/view/animatedElements/Oracle.h"
#include "game/view/animatedElements/eyeLids/EyeLids.h"
#include "platform/GLTestSupport.h"
#include "platform/display/Quad.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Screenshot.h"

namespace {

using EyeScreenshotTest = eyetest::EyeFixture;

std::filesystem::path outputDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    auto dir = (ec ? std::filesystem::temp_directory_path() : exe.parent_path()) / "test-output";
    std::filesystem::create_directories(dir, ec);
    return dir;
}

constexpr std::uint32_t kBackdrop = 0x9FEECA;

// The stage drawn into a render target: a flat backdrop, the eye and the lids.
std::vector<std::uint8_t> renderStage(platform::Stage& stage, const std::string& file) {
    auto target =
        platform::RenderTarget::create(EyeScreenshotTest::W, EyeScreenshotTest::H, EyeScreenshotTest::S);
    {
        platform::Painter painter;
        painter.pushRenderTarget(*target);
        painter.clear(0x000000, 1);
        painter.drawObject(stage);
        painter.popRenderTarget();
    }
    auto px = target->readPixels();
    const int w = EyeScreenshotTest::W * EyeScreenshotTest::S,
              h = EyeScreenshotTest::H * EyeScreenshotTest::S;
    EXPECT_TRUE(platform::writePng((outputDir() / file).string(), px.data(), w, h));
    return px;
}

// A close-up of part of a render, to look at the iris's fibres.
void writeCrop(const std::vector<std::uint8_t>& px, int x0, int y0, int w, int h, const std::string& file) {
    const int stride = EyeScreenshotTest::W * EyeScreenshotTest::S * 4;
    std::vector<std::uint8_t> crop;
    crop.reserve(static_cast<std::size_t>(w) * h * 4);
    for (int y = y0; y < y0 + h; ++y) {
        auto row = px.begin() + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x0) * 4;
        crop.insert(crop.end(), row, row + static_cast<std::ptrdiff_t>(w) * 4);
    }
    EXPECT_TRUE(platform::writePng((outputDir() / file).string(), crop.data(), w, h));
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
    writeCrop(open, W * S / 2 - 200, H * S / 2 - 200, 400, 400, "eye-open-iris.png");
    auto pixel = [&](const std::vector<std::uint8_t>& px, double xPt, double yPt) {
        return gltest::at(px, W * S, static_cast<int>(xPt * S), static_cast<int>(yPt * S));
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

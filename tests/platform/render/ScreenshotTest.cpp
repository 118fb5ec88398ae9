/*
 * Draws a small scene, saves it as a PNG and compares the decoded picture with the framebuffer,
 * then gives the PNG functions paths, sizes and bytes they must refuse. The tests write their
 * files to one shared scratch folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/render/Painter.h"
#include "platform/render/Screenshot.h"
#include "platform/support/GLTestSupport.h"
#include "support/TestOutput.h"

using namespace platform;

namespace {
std::filesystem::path tempFile(const char* name) {
    static const testsupport::ScratchDir dir("screenshot");
    return dir / name;
}
}  // namespace

TEST(Screenshot, WritesTheFrameAsAnOpaquePngThatReadsBackTheSame) {
    ASSERT_NE(gltest::context(), nullptr);
    Stage stage(gltest::kSize, gltest::kSize, 0x102030);
    auto quad = make<Quad>(20, 10, 0xFF8000);
    quad->setPosition(5, 40);
    stage.addChild(quad);
    auto erased = make<Quad>(8, 8, 0);
    erased->setBlendMode(BlendMode::Erase);  // leaves a hole in the framebuffer's alpha
    stage.addChild(erased);
    Painter painter;
    painter.renderFrame(stage, gltest::kSize, gltest::kSize);

    auto path = tempFile("screenshot.png");
    ASSERT_TRUE(writeScreenshot(*gltest::context(), path.string()));
    auto image = readPng(path.string());
    std::filesystem::remove(path);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, gltest::kSize);
    ASSERT_EQ(image->height, gltest::kSize);
    auto frame = gltest::context()->readPixels();
    // The file is opaque while the framebuffer has a hole, so each fourth byte is raised to 255
    // before the two are compared whole.
    for (std::size_t i = 0; i < frame.size(); i += 4) frame[i + 3] = 255;
    EXPECT_EQ(image->pixels, frame);
    // (10, 45) lies in the quad covering x 5..25 and y 40..50. (2, 2) lies in the erased 8 x 8
    // corner: black, with its alpha made opaque.
    EXPECT_TRUE(gltest::near(gltest::at(image->pixels, image->width, 10, 45), {255, 128, 0, 255}));
    EXPECT_TRUE(gltest::near(gltest::at(image->pixels, image->width, 2, 2), {0, 0, 0, 255}));
}

TEST(Screenshot, UnwritableOrMissingFilesFailSafely) {
    std::uint8_t px[4] = {1, 2, 3, 4};
    EXPECT_FALSE(writePng("/nonexistent-dir/x.png", px, 1, 1));
    // The path can be written here, so it is the zero width that is refused.
    EXPECT_FALSE(writePng(tempFile("empty.png").string(), px, 0, 1));
    EXPECT_FALSE(readPng("/nonexistent-dir/x.png"));

    auto garbage = tempFile("garbage.png");
    std::FILE* f = std::fopen(garbage.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);
    EXPECT_FALSE(readPng(garbage.string()));
    std::filesystem::remove(garbage);
}

/*
 * Loads texture atlases, a PNG picture with an XML description, and checks the regions cut from
 * them: their sizes in points, premultiplied pixels, disposal and refusal of bad input. The first
 * fixture reads its pictures from a folder named by an environment variable and skips its tests
 * when that is not set. The drawing test needs no such folder: it builds its picture in memory,
 * makes an atlas of it and reads back a rendered scene. Live texture counts, compared before and
 * after, show that nothing is left behind.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/support/GLTestSupport.h"
#include "platform/textures/TextureAtlas.h"
#include "support/Snapshot.h"

namespace {

// Building a path from a null pointer is undefined, so this may run only after the fixture has
// found the variable set.
std::filesystem::path atlasDir() {
    return std::filesystem::path(std::getenv("BRISOLEN_FIXTURES")) / "assets/atlases";
}

// The picture and its description share one base name. On failure the result is null, and the
// reason goes to error when one is passed.
platform::TextureAtlasPtr load(const std::string& name, double scale, std::string* error = nullptr) {
    auto dir = atlasDir();
    return platform::TextureAtlas::fromFiles(dir / (name + ".png"), dir / (name + ".xml"), scale, error);
}

}  // namespace

class TextureAtlasTest : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so the bodies can call atlasDir without
    // checking the variable again.
    void SetUp() override {
        if (!std::getenv("BRISOLEN_FIXTURES")) GTEST_SKIP() << "BRISOLEN_FIXTURES not set";
    }
};

// Pixel values in the description are divided by the picture's scale.
TEST_F(TextureAtlasTest, RegionsAndFramesAreInPoints) {
    auto atlas = load("Fixture_2x_1", 2);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->getNames(), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(atlas->getNames("be"), (std::vector<std::string>{"beta"}));
    EXPECT_TRUE(atlas->getNames("zzz").empty());

    auto alpha = atlas->getTexture("alpha");
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->parent(), atlas->texture());
    // 8 pixels at scale 2 make 4 points; the native width below stays in pixels.
    EXPECT_DOUBLE_EQ(alpha->width(), 4);
    EXPECT_DOUBLE_EQ(alpha->scale(), 2);
    EXPECT_EQ(alpha->nativeWidth(), 8);
    EXPECT_FALSE(alpha->frame());

    auto beta = atlas->getTexture("beta");
    ASSERT_TRUE(beta);
    // In pixels this region starts at 8 and measures 4 by 6; each value is halved by the scale.
    EXPECT_DOUBLE_EQ(beta->region().x, 4);
    EXPECT_DOUBLE_EQ(beta->region().width, 2);
    EXPECT_DOUBLE_EQ(beta->region().height, 3);
    ASSERT_TRUE(beta->frame());
    // The frame's origin is negative because the trimmed region sits inside its untrimmed frame: 1
    // point in from the left and half a point, one pixel, down from the top.
    EXPECT_DOUBLE_EQ(beta->frame()->x, -1);
    EXPECT_DOUBLE_EQ(beta->frame()->y, -0.5);
    EXPECT_DOUBLE_EQ(beta->width(), 4);  // the untrimmed size
    EXPECT_DOUBLE_EQ(beta->height(), 4);

    EXPECT_EQ(atlas->getTexture("gamma"), nullptr);
    EXPECT_DOUBLE_EQ(atlas->texture()->width(), 8);
}

TEST_F(TextureAtlasTest, PicturePixelsArePremultiplied) {
    auto atlas = load("Fixture_2x_3", 1);
    ASSERT_TRUE(atlas);
    const auto& px = atlas->texture()->pixels();
    // Four by four pixels of four bytes each.
    ASSERT_EQ(px.size(), 4u * 4 * 4);
    // Premultiplied, white at alpha 128 is stored as 255 * 128 / 255 = 128; unmultiplied it would
    // still read 255.
    EXPECT_EQ(px[0], 128);  // white at half opacity
    EXPECT_EQ(px[3], 128);
    auto red = load("Fixture_2x_1", 1);
    EXPECT_EQ(red->texture()->pixels()[0], 255);
    EXPECT_EQ(red->texture()->pixels()[3], 255);
}

TEST_F(TextureAtlasTest, DisposeReleasesRegionsAndPicture) {
    int before = platform::Texture::liveCount();
    {
        auto atlas = load("Fixture_2x_1", 2);
        auto alpha = atlas->getTexture("alpha");
        // The picture and its two regions, alpha and beta, count as one texture each.
        EXPECT_EQ(platform::Texture::liveCount(), before + 3);
        atlas->dispose();
        // The second call checks that disposing twice does no harm; a double release would show in
        // the final count.
        atlas->dispose();
        // The test still holds alpha here, so the region object outlives the atlas's disposal but
        // is marked disposed.
        EXPECT_TRUE(alpha->isDisposed());
        EXPECT_EQ(atlas->getTexture("alpha"), nullptr);
        EXPECT_TRUE(atlas->getNames().empty());
    }
    EXPECT_EQ(platform::Texture::liveCount(), before);
}

TEST_F(TextureAtlasTest, BadInputIsRefusedWithAReason) {
    std::vector<std::uint8_t> png;
    {
        // A real picture is needed so that the XML cases fail on their description and not on the
        // picture.
        std::ifstream f(atlasDir() / "Fixture_2x_2.png", std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(f), {});
    }
    struct Case {
        const char* what;
        std::vector<std::uint8_t> picture;
        std::string xml;
    };
    const Case cases[] = {
        {"not a picture", {1, 2, 3}, "<TextureAtlas/>"},
        {"broken xml", png, "<TextureAtlas><SubTexture name="},
        {"no atlas element", png, "<Atlas/>"},
    };
    // In two of the cases the picture itself is good, so a refusal must also give up any texture
    // made from it before the XML failed.
    int before = platform::Texture::liveCount();
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(platform::TextureAtlas::fromMemory(c.picture, c.xml, 1, &error), nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    EXPECT_EQ(platform::Texture::liveCount(), before);
    std::string error;
    EXPECT_EQ(load("NoSuchAtlas", 1, &error), nullptr);
    // The reason names the missing atlas, so a failed load can be traced to its file.
    EXPECT_NE(error.find("NoSuchAtlas"), std::string::npos);

    // An empty description is a valid atlas with no regions.
    auto empty = platform::TextureAtlas::fromMemory(png, "<TextureAtlas imagePath=\"x.png\"/>", 1);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->getNames().empty());
}

namespace {

class TextureAtlasDrawTest : public gltest::PainterFixture {};

// Two bands of colour at the top of a tall picture, `empty` clear rows below them.
platform::TexturePtr bandsOverClearRows(int empty) {
    // With 200 clear rows the picture is 216 high, with 40 it is 56.
    const int w = 16, h = 16 + empty;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            // Rows 0 to 7 set the red byte, rows 8 to 15 the blue one. Both are opaque, so the
            // values are already premultiplied.
            p[y < 8 ? 0 : 2] = 255;
            p[3] = 255;
        }
    return platform::Texture::fromPixels(std::move(px), w, h, 2);
}

// The lowest region ends at row 8 + 8 = 16, which is where the clear rows begin.
const char* kBandsXml = R"(<TextureAtlas imagePath="bands.png">
  <SubTexture name="red" x="0" y="0" width="16" height="8"/>
  <SubTexture name="blue" x="0" y="8" width="16" height="8"/>
</TextureAtlas>)";

}  // namespace

// Many clear rows under an atlas's lowest region are left out of its texture,
// two kept; its regions keep their sizes and draw their own pixels. A few are kept.
TEST_F(TextureAtlasDrawTest, ClearRowsBelowTheLowestRegionAreLeftOut) {
    auto atlas = platform::TextureAtlas::fromXml(bandsOverClearRows(200), kBandsXml);
    ASSERT_TRUE(atlas);
    // 16 rows in use and the 2 kept give 18, or 9 points at scale 2.
    EXPECT_EQ(atlas->texture()->nativeHeight(), 18);
    EXPECT_EQ(atlas->texture()->nativeWidth(), 16);
    EXPECT_DOUBLE_EQ(atlas->texture()->height(), 9);
    EXPECT_EQ(atlas->texture()->pixels().size(), 16u * 18 * 4);
    auto red = atlas->getTexture("red"), blue = atlas->getTexture("blue");
    ASSERT_TRUE(red && blue);
    // The cut must not squeeze the regions: blue is still 8 pixels, 4 points, high.
    EXPECT_DOUBLE_EQ(blue->height(), 4);
    EXPECT_EQ(blue->nativeHeight(), 8);

    auto scene = platform::make<platform::Sprite>();
    // Drawing shows whether the regions' texture coordinates fit the shortened picture;
    // coordinates still reckoned against 216 rows would sample the wrong ones.
    scene->addChild(gltest::imageAt(red, 0, 0, 32, 16));
    scene->addChild(gltest::imageAt(blue, 0, 16, 32, 16));
    auto image = testsupport::snapshot(*scene, {32, 32, 1, 0x000000, 1});
    // The sampled rows keep away from the seam at row 16, where filtering may mix the two colours.
    for (int y : {2, 8, 13}) EXPECT_TRUE(gltest::near(image.at(16, y), {255, 0, 0, 255}, 1)) << "row " << y;
    for (int y : {18, 24, 29}) EXPECT_TRUE(gltest::near(image.at(16, y), {0, 0, 255, 255}, 1)) << "row " << y;

    auto few = platform::TextureAtlas::fromXml(bandsOverClearRows(40), kBandsXml);
    ASSERT_TRUE(few);
    // The full height remains: 16 + 40 = 56.
    EXPECT_EQ(few->texture()->nativeHeight(), 56) << "forty clear rows are not worth a cut";
}

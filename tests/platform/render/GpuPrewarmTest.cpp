#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/render/GpuPrewarm.h"
#include "platform/support/GLTestSupport.h"
#include "platform/text/TextField.h"
#include "platform/textures/Texture.h"

using namespace platform;
using gltest::Rgba;

namespace {

class GpuPrewarmTest : public gltest::PainterFixture {};

// Columns of one pixel, black and white by turns.
TexturePtr stripes(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t v = x % 2 == 0 ? 255 : 0;
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    return Texture::fromPixels(std::move(px), w, h, 1.0, true);
}

// Hidden objects, a text never drawn and a picture inside a sprite at alpha 0
// all go up in one call, each once; drawing them afterwards sends nothing.
TEST_F(GpuPrewarmTest, EverythingInTheTreeIsSentOnceVisibleOrNot) {
    Stage stage(gltest::kSize, gltest::kSize);
    auto hidden = make<Image>(gltest::solidTexture(4, 4, {255, 0, 0, 255}));
    hidden->setVisible(false);
    auto faded = make<Sprite>();
    faded->setAlpha(0);
    faded->addChild(make<Image>(gltest::solidTexture(4, 4, {0, 255, 0, 255})));
    auto text = make<TextField>(40, 20, "Start!");
    stage.addChild(hidden);
    stage.addChild(faded);
    stage.addChild(text);

    const long before = Texture::uploadCount();
    EXPECT_EQ(uploadTextures(stage), 3);
    EXPECT_EQ(Texture::uploadCount() - before, 3);
    EXPECT_TRUE(hidden->texture()->isUploaded());
    EXPECT_EQ(uploadTextures(stage), 0);
    hidden->setVisible(true);
    faded->setAlpha(1);
    render(stage);
    EXPECT_EQ(Texture::uploadCount() - before, 3) << "drawing sent a picture again";
}

// A kind of object of its own says what it sends, in one place: the walk
// reaches it inside the tree, and a disposed one sends nothing.
TEST_F(GpuPrewarmTest, AKindOfObjectOfItsOwnSendsWhatItSays) {
    struct Glowing : Quad {
        TexturePtr glow = gltest::solidTexture(4, 4, {255, 255, 0, 255});
        Glowing() : Quad(4, 4) {}
        int sendTextures() override { return uploadTexture(glow.get()); }
    };
    Stage stage(gltest::kSize, gltest::kSize);
    auto group = make<Sprite>();
    auto glowing = make<Glowing>();
    auto gone = make<Glowing>();
    group->addChild(glowing);
    group->addChild(gone);
    stage.addChild(group);
    gone->dispose();
    EXPECT_EQ(uploadTextures(stage), 1);
    EXPECT_TRUE(glowing->glow->isUploaded());
    EXPECT_FALSE(gone->glow->isUploaded());
}

// The smaller levels are made on the CPU: fine stripes drawn at an eighth of
// their size average to grey at any size, odd ones included, where sampling
// the full picture would show black or white.
TEST_F(GpuPrewarmTest, MipmapsMadeOnTheCpuAverageWhatIsDrawnSmaller) {
    for (int size : {64, 61}) {
        Stage stage(gltest::kSize, gltest::kSize);
        auto image = make<Image>(stripes(size, size));
        image->setScale(8.0 / size);
        stage.addChild(image);
        render(stage);
        const Rgba c = gltest::pixel(4, 4);
        EXPECT_NEAR(c.r, 128, 24) << "size " << size;
        EXPECT_EQ(c.r, c.g) << "size " << size;
    }
}

// Two fields showing the same text in the same look share one picture, so a
// text a scene made ready is not sent again when a field shows it.
TEST_F(GpuPrewarmTest, FieldsShowingTheSameTextShareItsPicture) {
    auto ready = make<TextField>(40, 20, "+1 FLOW");
    uploadTextures(*ready);
    const long before = Texture::uploadCount();
    auto shown = make<TextField>(40, 20, "");
    shown->setText("+1 FLOW");
    shown->validate();
    EXPECT_EQ(shown->textTexture(), ready->textTexture());
    EXPECT_EQ(uploadTextures(*shown), 0);
    EXPECT_EQ(Texture::uploadCount(), before);
    shown->dispose();
    EXPECT_FALSE(ready->textTexture()->isDisposed()) << "one field's disposal took the other's text";
}

}  // namespace

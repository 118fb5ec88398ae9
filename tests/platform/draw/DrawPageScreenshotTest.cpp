#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/app/Environment.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/draw/Bake.h"
#include "platform/support/GLTestSupport.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextButton.h"
#include "support/Snapshot.h"

using namespace platform;

namespace {

std::shared_ptr<Image> imageAt(const TexturePtr& t, double x, double y) {
    auto img = make<Image>(t);
    img->setPosition(x, y);
    return img;
}

// Sizes below are points; shapes are drawn at s pixels per point like the game's builders.
std::shared_ptr<DisplayObjectContainer> buildPage(int s, std::vector<TexturePtr>& textures) {
    auto page = make<Sprite>();
    page->addChild(make<Quad>(400, 300, 0xFFFEF3));
    auto keep = [&](TexturePtr t) {
        textures.push_back(t);
        return t;
    };

    // A cornea: white at a focal point half way out, black from 90/255 on.
    VectorShape cornea;
    cornea.beginGradientFill(GradientType::Radial, {0xFFFFFF, 0x000000}, {1, 1}, {1, 90},
                             gradientBox(70.0 * s, 70.0 * s), SpreadMethod::Pad, InterpolationMethod::Rgb,
                             0.5);
    cornea.drawCircle(35.0 * s, 35.0 * s, 35.0 * s);
    page->addChild(imageAt(keep(bakeVector(cornea)), 10, 10));

    // A reflected linear gradient across a curved-ish polygon, and a stroked circle.
    VectorShape petal;
    petal.beginGradientFill(GradientType::Linear, {0x3366CC, 0xAADDFF}, {1, 1}, {45, 255},
                            gradientBox(60.0 * s, 60.0 * s / 1.6, std::numbers::pi / 2),
                            SpreadMethod::Reflect);
    petal.moveTo(30.0 * s, 0);
    petal.cubicCurveTo(60.0 * s, 10.0 * s, 50.0 * s, 60.0 * s, 30.0 * s, 70.0 * s);
    petal.cubicCurveTo(10.0 * s, 60.0 * s, 0, 10.0 * s, 30.0 * s, 0);
    petal.endFill();
    page->addChild(imageAt(keep(bakeVector(petal, BakeSize::BoundsExtent)), 95, 10));

    // An orbit ring whose stroke swings between 40 % and 100 % of its width.
    VectorShape ring;
    double w = 90.0 * s, h = 60.0 * s, t = 6.0 * s;
    for (int i = 0; i < 300; ++i) {
        double a = 2 * std::numbers::pi / 300 * i;
        double px = std::cos(a) * w / 2 + w / 2 + t, py = std::sin(a) * h / 2 + h / 2 + t;
        ring.lineStyle((std::sin(a) * t + t) / 2 * 0.6 + 0.4 * t, 0x14263B);
        if (i == 0) ring.moveTo(px, py);
        ring.lineTo(px, py);
        if (i == 299) ring.lineTo(w + t, h / 2 + t);
    }
    page->addChild(imageAt(keep(bakeVector(ring, BakeSize::BoundsExtent)), 170, 10));

    // Dashes along y = 0: only the lower half of the stroke survives the cut at the origin.
    VectorShape dashes;
    dashes.lineStyle(6.0 * s, 0xCC3300, 1, false, CapsStyle::None);
    double period = 100.0 * s / 10;
    for (int i = 0; i < 10; ++i) {
        dashes.lineTo(period * i + period * 0.75, 0);
        dashes.moveTo(period * (i + 1), 0);
    }
    page->addChild(imageAt(keep(bakeVector(dashes, BakeSize::BoundsExtent)), 280, 20));

    // Iris fibres: grey and coloured noise with contrast and brightness, clipped by a wedge.
    for (int colour = 0; colour < 2; ++colour) {
        auto noise = std::make_shared<Raster>(75 * s, 25 * s);
        PerlinNoiseOptions o;
        o.baseX = 12.2 * s;
        o.baseY = 0.58 * s + (colour ? 3 : 0);
        o.numOctaves = 2;
        o.randomSeed = 12345;
        o.channelOptions = 7;
        o.grayScale = colour == 0;
        o.offsets = {{10.0 * s, 10.0 * s}};
        noise->perlinNoise(o);
        auto fibre = std::make_shared<VectorBitmap>(noise);
        // Contrast 245 and then brightness 42, as the eye's fibres ask for.
        ColorMatrix contrast, brightness;
        double gain = 245.0 / 100 + 1;
        for (int row = 0; row < 3; ++row) {
            contrast.at(row, row) = gain;
            contrast.at(row, 4) = 128 * (1 - gain);
            brightness.at(row, 4) = 42 * 1.02;
        }
        fibre->filters = {contrast, brightness};
        auto wedge = std::make_shared<VectorShape>();
        wedge->beginFill(0);
        wedge->moveTo(0, 0);
        wedge->lineTo(75.0 * s, 12.5 * s);
        wedge->lineTo(0, 25.0 * s);
        wedge->endFill();
        fibre->mask = wedge;
        page->addChild(imageAt(keep(bakeVector(*fibre)), 280, 40 + colour * 30));
    }

    // A plain two-octave noise tile in colour.
    auto tile = std::make_shared<Raster>(60 * s, 60 * s, false);
    PerlinNoiseOptions o;
    o.baseX = o.baseY = 20.0 * s;
    o.numOctaves = 2;
    o.randomSeed = 7;
    o.stitch = true;
    tile->perlinNoise(o);
    page->addChild(imageAt(keep(textureFromRaster(*tile)), 10, 95));

    // A shading disc with a hole erased inside its layer, over a hardlight petal on noise.
    VectorContainer shading;
    shading.blendMode = VectorBlend::Layer;
    auto disc = std::make_shared<VectorShape>();
    disc->beginGradientFill(GradientType::Radial, {0xD5320C, 0x000000}, {1, 1}, {22, 255},
                            gradientBox(70.0 * s, 70.0 * s));
    disc->drawCircle(35.0 * s, 35.0 * s, 35.0 * s);
    shading.addChild(disc);
    auto hole = std::make_shared<VectorShape>();
    hole->beginFill(0);
    hole->drawCircle(35.0 * s, 35.0 * s, 18.0 * s);
    hole->blendMode = VectorBlend::Erase;
    shading.addChild(hole);
    page->addChild(imageAt(keep(bakeVector(shading)), 80, 95));

    VectorContainer blended;
    auto under = std::make_shared<VectorBitmap>(tile);
    blended.addChild(under);
    auto over = std::make_shared<VectorShape>();
    over->beginGradientFill(GradientType::Linear, {0xE05080, 0xFFC0D0}, {1, 1}, {45, 255},
                            gradientBox(60.0 * s, 60.0 * s));
    over->drawRoundRect(5.0 * s, 5.0 * s, 50.0 * s, 50.0 * s, 20.0 * s);
    over->blendMode = VectorBlend::HardLight;
    blended.addChild(over);
    page->addChild(imageAt(keep(bakeVector(blended)), 160, 95));

    // Text and controls.
    auto title = make<Label>("Brisolen 1,234 $ Accuracy: 83%", "");
    title->setPosition(10, 170);
    page->addChild(title);
    auto big = make<Label>("Perfect Flow!", "bigLabel");
    big->setPosition(10, 195);
    page->addChild(big);
    auto start = make<TextButton>("Start", "");
    start->setPosition(10, 250);
    page->addChild(start);
    auto sell = make<TextButton>("Sell", "");
    sell->setPosition(90, 250);
    sell->press();
    page->addChild(sell);
    auto forward = make<TextButton>("", "default-forward-button");
    forward->setPosition(160, 250);
    page->addChild(forward);
    auto back = make<TextButton>("", "default-back-button");
    back->setPosition(200, 250);
    page->addChild(back);
    return page;
}

}  // namespace

TEST(DrawPage, GradientsStrokesNoiseAndTextAtFactorTwo) {
    ASSERT_NE(gltest::context(), nullptr);
    auto& env = Environment::current();
    double savedFactor = env.contentScaleFactor;
    env.contentScaleFactor = 2;
    auto theme = std::make_shared<Theme>();
    ControlLook big = Theme::kitLabelLook();
    big.text = {"Nevis", 36, 0x8A2BE2};
    theme->setLook(ControlKind::Label, "bigLabel", big);
    Theme::setCurrent(theme);

    std::vector<TexturePtr> textures;
    auto page = buildPage(2, textures);
    const auto px = testsupport::snapshot(*page, {400, 300, 2, 0xFFFFFF}, "draw-page.png");
    ASSERT_EQ(px.width, 800);
    ASSERT_EQ(px.height, 600);
    auto at = [&](double xPt, double yPt) { return px.atPoint(xPt, yPt); };
    // The cornea's focal point (half way right of its centre) is white, its left edge dark.
    EXPECT_TRUE(gltest::near(at(10 + 35 + 17.5, 45), {255, 255, 255, 255}, 12));
    EXPECT_LT(at(10 + 8, 45).r, 40);
    // The erased hole shows the page colour through the shading disc.
    EXPECT_TRUE(gltest::near(at(80 + 35, 95 + 35), {255, 254, 243, 255}, 3));
    EXPECT_LT(at(80 + 35, 95 + 3).r, 120);
    // The wedge cuts the fibre: inside is noise, above the wedge the page.
    EXPECT_TRUE(gltest::near(at(280 + 70, 41), {255, 254, 243, 255}, 3));
    // Text draws dark pixels in the title row.
    int dark = 0;
    for (int x = 10; x < 150; ++x)
        if (at(x, 178).r < 100) ++dark;
    EXPECT_GT(dark, 5);

    page->dispose();
    for (auto& t : textures) t->dispose();
    Theme::setCurrent(nullptr);
    env.contentScaleFactor = savedFactor;
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "game/view/animatedElements/environment/EnvironmentManger.h"
#include "game/view/animatedElements/environment/Moon.h"
#include "game/view/animatedElements/environment/Rain.h"
#include "game/view/animatedElements/environment/Storm.h"
#include "game/view/animatedElements/environment/Sun.h"
#include "game/view/animatedElements/environment/WeatherTestSupport.h"
#include "platform/display/Quad.h"
#include "platform/support/GLTestSupport.h"
#include "support/Snapshot.h"

using weathertest::WeatherScope;

namespace {

constexpr int W = 512, H = 384;

using testsupport::RgbaImage;

// The stage drawn over a mid-grey ground, written as weather-<name>.png.
RgbaImage shoot(platform::Stage& stage, const std::string& name) {
    return testsupport::snapshot(stage, {W, H, 1, 0x808080}, "weather-" + name + ".png");
}

}  // namespace

// Each weather half-way through its play, over a grey ground, with the
// ground itself shot before the play for comparison.
TEST(WeatherScreenshotTest, EachWeatherShowsMidPlayAndNothingBeforeIt) {
    ASSERT_NE(gltest::context(), nullptr);
    struct Case {
        const char* name;
        std::shared_ptr<NoteActionVO> vo;
        double when;
        std::function<void(const RgbaImage&)> check;
    };
    auto grey = [](const RgbaImage& px, int x, int y) { return px.at(x, y); };
    const Case cases[] = {
        {"sun", SunVO::build(5), 0.9,
         [&](const RgbaImage& px) {
             // The red orb at the centre; the bright vignette lightens the corner.
             auto centre = grey(px, W / 2, H / 2);
             EXPECT_GT(centre.r, centre.b + 60) << centre;
             EXPECT_GT(grey(px, 2, 2).r, 0x80 + 30);
         }},
        {"rain", RainVO::build(5), 1.8,
         [&](const RgbaImage& px) {
             // The dark veil: corners well below the grey.
             EXPECT_LT(grey(px, 2, 2).r, 0x80 - 40);
         }},
        {"moon", MoonVO::build(5), 1.0,
         [&](const RgbaImage& px) {
             // The moon covers the centre; the veil darkens the corners.
             EXPECT_FALSE(gltest::near(grey(px, W / 2, H / 2), {0x80, 0x80, 0x80, 255}, 10));
             EXPECT_LT(grey(px, 2, 2).r, 0x80 - 40);
         }},
        {"storm", StormVO::build(1), 0.9,
         [&](const RgbaImage& px) {
             // The dark veil, still fading in, as one picture: the corners at about
             // 0x6B against the 0x80 ground (its last point of rounding differs with
             // what the process drew before).
             EXPECT_LT(grey(px, 2, 2).r, 0x80 - 12);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeatherScope scope;
        auto manager = platform::make<EnvironmentManger>();
        scope.stage->addChild(manager);
        manager->initEnvironments({c.vo});
        auto before = shoot(*scope.stage, std::string(c.name) + "-idle");
        EXPECT_TRUE(gltest::near(grey(before, 2, 2), {0x80, 0x80, 0x80, 255}));
        EXPECT_TRUE(gltest::near(grey(before, W / 2, H / 2), {0x80, 0x80, 0x80, 255}));
        manager->animateEnvironment(*c.vo);
        scope.run(c.when);
        c.check(shoot(*scope.stage, c.name));
        manager->dispose();
    }
}

// The orb is drawn small and shown eight times larger: its edge must fade out
// alike in every direction, not stop flat where the picture's box ends.
TEST(WeatherScreenshotTest, TheSunsOrbIsRoundAtEveryFactor) {
    ASSERT_NE(gltest::context(), nullptr);
    for (int factor : {1, 2, 4}) {
        SCOPED_TRACE(factor);
        WeatherScope scope;
        platform::Environment::current().contentScaleFactor = factor;
        auto sun = platform::make<Sun>(SunVO::build(5));
        const auto& orb = sun->orb();
        orb->setAlpha(1);
        orb->setPosition(W / 2.0, H / 2.0);
        const auto px = testsupport::snapshot(*orb, {W, H, static_cast<double>(factor)});
        if (factor == 2) px.writePng("weather-sun-orb.png");
        // The red along eight directions, from inside the rim to well past it.
        const double shown = orb->width();
        int worst = 0;
        for (double r = shown * 0.35; r < shown * 0.6; r += 0.5) {
            int lo = 255, hi = 0;
            for (int k = 0; k < 8; ++k) {
                const double a = k * 3.14159265358979 / 4;
                const int x = static_cast<int>((W / 2.0 + r * std::cos(a)) * factor);
                const int y = static_cast<int>((H / 2.0 + r * std::sin(a)) * factor);
                const int red = px.at(x, y).r;
                lo = std::min(lo, red);
                hi = std::max(hi, red);
            }
            worst = std::max(worst, hi - lo);
        }
        // A few points of sampling slack on an eight-times magnified edge; a cut edge differs by most of 255.
        EXPECT_LE(worst, 64);
        sun->dispose();
    }
}

// Costs of the vector canvas: baking a 256 x 256 picture with gradients into
// a texture, and filling a 512 x 512 raster with two octaves of colour noise.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numbers>
#include <vector>

#include "platform/draw/Bake.h"
#include "platform/draw/Raster.h"
#include "platform/draw/VectorGraphics.h"

using namespace platform;

namespace {

// Times each call of f separately and returns the middle of the sorted times, so a few slow calls
// hardly move it. An even count takes the upper of the two middle values: 50 runs give index 25,
// the 26th smallest; 15 runs give index 7. runs must be at least 1, as the result is read from the
// vector unconditionally.
template <class F>
double medianMs(int runs, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The eye's kind of picture: a radial disc, a reflected petal gradient, a stroked ring.
VectorContainer picture() {
    VectorContainer c;
    auto disc = std::make_shared<VectorShape>();
    disc->beginGradientFill(GradientType::Radial, {0xFFFFFF, 0x000000}, {1, 1}, {1, 90},
                            gradientBox(256, 256), SpreadMethod::Pad, InterpolationMethod::Rgb, 0.5);
    disc->drawCircle(128, 128, 128);
    c.addChild(disc);
    auto petal = std::make_shared<VectorShape>();
    petal->beginGradientFill(GradientType::Linear, {0x3366CC, 0xAADDFF}, {1, 1}, {45, 255},
                             gradientBox(200, 125, std::numbers::pi / 2), SpreadMethod::Reflect);
    petal->moveTo(128, 20);
    // The two curves meet at (128, 236) and the second ends at the moveTo point, so the outline
    // closes on itself.
    petal->cubicCurveTo(220, 60, 200, 220, 128, 236);
    petal->cubicCurveTo(56, 220, 36, 60, 128, 20);
    petal->endFill();
    petal->blendMode = VectorBlend::HardLight;
    c.addChild(petal);
    auto ring = std::make_shared<VectorShape>();
    ring->lineStyle(6, 0x14263B);
    // Spans x 10 to 246 and y 40 to 216; with half of the 6-wide stroke outside that, the ring
    // still fits the 256 x 256 bake.
    ring->drawEllipse(10, 40, 236, 176);
    c.addChild(ring);
    return c;
}

}  // namespace

int main() {
    VectorContainer pic = picture();
    double bake = medianMs(50, [&] {
        auto t = bakeVector(pic, 256, 256, 1.0, true);
        // Inside the timed call, so the figure includes releasing the texture, and 50 runs do not
        // leave 50 textures behind.
        t->dispose();
    });

    Raster noise(512, 512);
    PerlinNoiseOptions o;
    o.baseX = 24.4;
    o.baseY = 1.16;
    o.numOctaves = 2;
    o.randomSeed = 12345;
    o.channelOptions = 7;
    o.offsets = {{20, 20}};
    double perlin = medianMs(15, [&] { noise.perlinNoise(o); });
    // Set only after the colour figure is taken, since both lambdas read o by reference. The other
    // options stay the same, so the ratio printed last compares the two modes alone.
    o.grayScale = true;
    double grey = medianMs(15, [&] { noise.perlinNoise(o); });

    std::printf("bake 256x256 vector picture with gradients: %.2f ms (target < 3 ms, %.0f%% of it)\n", bake,
                bake / 3 * 100);
    std::printf("512x512 two-octave colour noise:            %.2f ms (target < 25 ms, %.0f%% of it)\n",
                perlin, perlin / 25 * 100);
    std::printf("512x512 two-octave grey noise:              %.2f ms (%.2fx the colour noise)\n", grey,
                grey / perlin);
    return 0;
}

// Frame cost of the batched painter: 2,000 images cut from one atlas on a
// 1024 x 768 stage, drawn offscreen, against an empty frame.
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/render/GLContext.h"
#include "platform/render/Painter.h"
#include "platform/render/Screenshot.h"
#include "platform/textures/Texture.h"

using namespace platform;

namespace {

// A 256 x 256 atlas of 64 discs of 30 pixels, the size of the game's own calibration disc.
TexturePtr makeAtlas() {
    const int size = 256, cell = 32;
    std::vector<std::uint8_t> px(size * size * 4, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double dx = (x % cell) - 15.5, dy = (y % cell) - 15.5;
            double cover = std::clamp(15.0 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
            auto a = static_cast<std::uint8_t>(cover * 255);
            std::uint8_t* p = &px[(y * size + x) * 4];
            p[0] = static_cast<std::uint8_t>(a * (x / cell) / 8);
            p[1] = static_cast<std::uint8_t>(a * (y / cell) / 8);
            p[2] = a;
            p[3] = a;
        }
    }
    return Texture::fromPixels(std::move(px), size, size);
}

double medianFrameMs(Painter& painter, Stage& stage, int frames) {
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        auto start = std::chrono::steady_clock::now();
        painter.renderFrame(stage, 1024, 768);
        glFinish();  // the software rasteriser works on threads: wait for the pixels
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto ctx = GLContext::create({"bench", 1024, 768, 0, false, false}, &error);
    if (!ctx) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto atlas = makeAtlas();
    Stage empty(1024, 768, 0x1E1E27);
    Stage full(1024, 768, 0x1E1E27);
    for (int i = 0; i < 2000; ++i) {
        int cell = i % 64;
        auto img = make<Image>(Texture::fromRegion(atlas, {(cell % 8) * 32.0, (cell / 8) * 32.0, 32, 32}));
        img->setPosition((i * 37) % (1024 - 32), (i * 53) % (768 - 32));
        img->setRotation(i * 0.01);
        img->setAlpha(0.5 + (i % 5) * 0.1);
        full.addChild(img);
    }
    // The same tree shrunk to a pixel an image: what is left is the CPU walk and the vertex work.
    Stage tiny(1024, 768, 0x1E1E27);
    for (int i = 0; i < 2000; ++i) {
        auto img = make<Image>(Texture::fromRegion(atlas, {(i % 8) * 32.0, 0, 32, 32}));
        img->setPosition((i * 37) % 1000, (i * 53) % 740);
        img->setRotation(i * 0.01);
        img->setScale(1.0 / 32);
        tiny.addChild(img);
    }
    Painter painter;
    const int frames = 120;
    medianFrameMs(painter, full, 10);  // warm-up: uploads, shader compilation
    double emptyMs = medianFrameMs(painter, empty, frames);
    double fullMs = medianFrameMs(painter, full, frames);
    int drawCalls = painter.drawCalls();
    double tinyMs = medianFrameMs(painter, tiny, frames);
    std::printf("images: 2000, draw calls per frame: %d\n", drawCalls);
    std::printf("median frame: %.3f ms (empty frame %.3f ms, ratio %.1f)\n", fullMs, emptyMs,
                emptyMs > 0 ? fullMs / emptyMs : 0.0);
    std::printf("same images at one pixel each: %.3f ms (the cost without the fill)\n", tinyMs);
    std::printf("target on llvmpipe: under 8 ms a frame\n");
    if (argc > 1) {
        painter.renderFrame(full, 1024, 768);
        writeScreenshot(*ctx, argv[1]);
    }
    return 0;
}

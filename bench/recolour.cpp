// What a colour matrix costs a pixel: an opaque picture as large as the
// largest tablet's window (2048 x 1536), drawn one to one as the game's
// backdrop is, plain and through the matrices of the planes that recolour the
// backdrop (a multiply and an add) and through a general matrix. The kinds take
// turns frame by frame, so that a machine busy with other work slows each of
// them alike; each is given as its median frame, less an empty frame's, against
// the plain picture's.
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchOptions.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/filters/ColorMatrixFilter.h"
#include "platform/render/GLContext.h"
#include "platform/render/Painter.h"
#include "platform/textures/Texture.h"

using namespace platform;

namespace {

constexpr int kWidth = 2048, kHeight = 1536;

// An opaque picture of soft colour ramps, with no two neighbouring rows alike.
TexturePtr makePicture() {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / kWidth);
            p[1] = static_cast<std::uint8_t>(y * 255 / kHeight);
            p[2] = static_cast<std::uint8_t>((x + y) % 256);
            p[3] = 255;
        }
    }
    return Texture::fromPixels(std::move(px), kWidth, kHeight);
}

struct Kind {
    const char* name;
    std::shared_ptr<ColorMatrixFilter> filter;  // none: the plain picture
    std::unique_ptr<Stage> stage;
    std::vector<double> ms;
};

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto ctx = GLContext::create({"bench", kWidth, kHeight, 0, false, false}, &error);
    if (!ctx) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    auto picture = makePicture();
    Kind kinds[] = {
        {"empty frame", nullptr, nullptr, {}},
        {"plain picture", nullptr, nullptr, {}},
        {"multiply plane (0x003340)",
         std::make_shared<ColorMatrixFilter>(ColorMatrix::underPlane(BlendMode::Multiply, 0x003340)),
         nullptr,
         {}},
        {"add plane (0x833627)",
         std::make_shared<ColorMatrixFilter>(ColorMatrix::underPlane(BlendMode::Add, 0x833627)),
         nullptr,
         {}},
        {"general matrix (hue 0.3)", std::make_shared<ColorMatrixFilter>(ColorMatrix::hue(0.3)), nullptr, {}},
    };
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        kinds[i].stage = std::make_unique<Stage>(kWidth, kHeight, 0x1E1E27);
        if (i == 0) continue;
        auto image = make<Image>(picture);
        if (kinds[i].filter) image->setFilter(kinds[i].filter);
        kinds[i].stage->addChild(image);
    }

    Painter painter;
    for (int warm = 0; warm < 3; ++warm) {
        for (Kind& k : kinds) painter.renderFrame(*k.stage, kWidth, kHeight);
    }
    glFinish();
    for (int f = 0; f < frames; ++f) {
        for (Kind& k : kinds) {
            const auto start = std::chrono::steady_clock::now();
            painter.renderFrame(*k.stage, kWidth, kHeight);
            glFinish();  // the software rasteriser works on threads: wait for the pixels
            k.ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }

    const double empty = median(kinds[0].ms), plain = median(kinds[1].ms) - empty;
    std::printf("a %d x %d opaque picture, drawn one to one; %d frames of each kind, taking turns\n", kWidth,
                kHeight, frames);
    std::printf("%-28s %9s %9s %9s\n", "kind", "frame ms", "picture", "x plain");
    for (const Kind& k : kinds) {
        const double frame = median(k.ms), own = frame - empty;
        if (&k == &kinds[0]) {
            std::printf("%-28s %9.2f\n", k.name, frame);
            continue;
        }
        std::printf("%-28s %9.2f %9.2f %9.2f\n", k.name, frame, own, plain > 0 ? own / plain : 0.0);
    }
    return 0;
}

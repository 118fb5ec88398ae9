#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/render/GLContext.h"
#include "platform/render/Painter.h"
#include "platform/textures/Texture.h"

namespace gltest {

// One hidden offscreen context of kSize x kSize pixels for the whole test
// binary: making a context per test costs more than the tests themselves.
constexpr int kSize = 64;

inline platform::GLContext* context() {
    static std::unique_ptr<platform::GLContext> ctx = [] {
        std::string error;
        auto c = platform::GLContext::create({"test", kSize, kSize, 0, false, false}, &error);
        if (!c) ADD_FAILURE() << "no GL context: " << error;
        return c;
    }();
    if (ctx) ctx->makeCurrent();
    return ctx.get();
}

struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

inline Rgba at(const std::vector<std::uint8_t>& pixels, int width, int x, int y) {
    std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

// A pixel of the context's framebuffer, (0, 0) at the top left.
inline Rgba pixel(int x, int y) {
    auto px = context()->readPixels(x, y, 1, 1);
    return at(px, 1, 0, 0);
}

inline ::testing::AssertionResult near(const Rgba& actual, const Rgba& expected, int tolerance = 2) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel " << actual << ", expected " << expected;
}

// A texture of one premultiplied colour.
inline platform::TexturePtr solidTexture(int w, int h, Rgba premultiplied, double scale = 1.0) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<std::uint8_t>(premultiplied.r);
        px[i + 1] = static_cast<std::uint8_t>(premultiplied.g);
        px[i + 2] = static_cast<std::uint8_t>(premultiplied.b);
        px[i + 3] = static_cast<std::uint8_t>(premultiplied.a);
    }
    return platform::Texture::fromPixels(std::move(px), w, h, scale);
}

// A texture whose every pixel is distinct, so any misplaced coordinate shows.
inline Rgba atlasPixel(int x, int y) {
    return {40 + x * 50, 40 + y * 50, 200, 255};
}

inline platform::TexturePtr gradientAtlas(int w, int h, double scale = 1.0) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgba c = atlasPixel(x, y);
            px.insert(px.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                 static_cast<std::uint8_t>(c.b), 255});
        }
    }
    return platform::Texture::fromPixels(std::move(px), w, h, scale);
}

// An image of `texture` stretched to w x h points at (x, y).
inline std::shared_ptr<platform::Image> imageAt(const platform::TexturePtr& texture, double x, double y,
                                                double w, double h) {
    auto image = platform::make<platform::Image>(texture);
    image->setPosition(x, y);
    image->setWidth(w);
    image->setHeight(h);
    return image;
}

// How well a drawing stands out from what lies under it: of the pixels that
// differ between the render without it and the render with it, the share whose
// luminance differs by at least `strong` (0 when nothing differs). A text in
// nearly the colour of its ground changes many pixels a little and scores low.
inline double strongChangeShare(const std::vector<std::uint8_t>& without,
                                const std::vector<std::uint8_t>& with, int strong, int* changed = nullptr) {
    auto luma = [](const std::uint8_t* p) { return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000; };
    int any = 0, strongOnes = 0;
    for (std::size_t i = 0; i + 3 < without.size() && i + 3 < with.size(); i += 4) {
        const int d = std::abs(luma(&without[i]) - luma(&with[i]));
        const bool moved = d > 8 || std::abs(without[i] - with[i]) > 8 ||
                           std::abs(without[i + 1] - with[i + 1]) > 8 ||
                           std::abs(without[i + 2] - with[i + 2]) > 8;
        if (!moved) continue;
        ++any;
        if (d >= strong) ++strongOnes;
    }
    if (changed) *changed = any;
    return any == 0 ? 0.0 : static_cast<double>(strongOnes) / any;
}

// The background the pixel tests draw over, and its read-back value.
constexpr std::uint32_t kBackground = 0x4080C0;
const Rgba kBackgroundPixel{64, 128, 192, 255};

// A test with the shared context and a painter that draws a stage into it.
class PainterFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(context(), nullptr); }
    void render(platform::Stage& stage, int viewport = kSize) {
        painter.renderFrame(stage, viewport, viewport);
    }
    platform::Painter painter;
};

}  // namespace gltest

#pragma once

// Renders display objects offscreen and reads the pixels back, for tests that
// check what the player would see and write it out to be looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Screenshot.h"
#include "platform/support/GLTestSupport.h"
#include "support/TestOutput.h"

namespace testsupport {

// RGBA rows, top row first, as GL reads them back (premultiplied).
struct RgbaImage {
    int width = 0;     // pixels
    int height = 0;    // pixels
    double scale = 1;  // pixels per point
    std::vector<std::uint8_t> pixels;

    bool empty() const { return pixels.empty(); }
    // The pixel at (x, y); a pixel outside the image reads as a failure and transparent black.
    gltest::Rgba at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height ||
            pixels.size() < static_cast<std::size_t>(width) * height * 4) {
            ADD_FAILURE() << "pixel " << x << "," << y << " outside a " << width << " x " << height
                          << " image";
            return {0, 0, 0, 0};
        }
        return gltest::at(pixels, width, x, y);
    }
    // The pixel under a point of the drawn space, at the image's scale.
    gltest::Rgba atPoint(double x, double y) const {
        return at(static_cast<int>(x * scale), static_cast<int>(y * scale));
    }
    // Rows y..y+h of columns x..x+w, clipped to the image.
    RgbaImage crop(int x, int y, int w, int h) const {
        RgbaImage part;
        part.scale = scale;
        const int x0 = std::max(0, x), y0 = std::max(0, y);
        const int x1 = std::min(width, x + w), y1 = std::min(height, y + h);
        if (x1 <= x0 || y1 <= y0) return part;
        part.width = x1 - x0;
        part.height = y1 - y0;
        part.pixels.reserve(static_cast<std::size_t>(part.width) * part.height * 4);
        for (int row = y0; row < y1; ++row) {
            const auto first = pixels.begin() + (static_cast<std::ptrdiff_t>(row) * width + x0) * 4;
            part.pixels.insert(part.pixels.end(), first, first + static_cast<std::ptrdiff_t>(part.width) * 4);
        }
        return part;
    }
    // Writes the image as `name` into the test output folder; a failure to
    // write fails the test.
    bool writePng(const std::string& name) const {
        const auto path = outputPath(name);
        const bool written = !empty() && platform::writePng(path.string(), pixels.data(), width, height);
        EXPECT_TRUE(written) << "cannot write " << path;
        return written;
    }
};

// What a render target holds now.
inline RgbaImage readBack(platform::RenderTarget& target) {
    RgbaImage image;
    image.width = target.nativeWidth();
    image.height = target.nativeHeight();
    image.scale = target.scale();
    image.pixels = target.readPixels();
    return image;
}

// The shared test context's framebuffer (what the last frame drew), or rows
// y..y+h of it.
inline RgbaImage readFramebuffer(int y = 0, int h = gltest::kSize) {
    RgbaImage image;
    if (!gltest::context()) return image;
    image.width = gltest::kSize;
    image.height = h;
    image.pixels = gltest::context()->readPixels(0, y, gltest::kSize, h);
    return image;
}

// The largest difference of any channel between two images of one size (256
// when their sizes differ).
inline int largestDifference(const RgbaImage& a, const RgbaImage& b) {
    if (a.pixels.size() != b.pixels.size()) return 256;
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        worst = std::max(worst, std::abs(a.pixels[i] - b.pixels[i]));
    return worst;
}

// How a snapshot is drawn: the size of the space in points, the pixels per
// point, and the opaque ground cleared under the drawing.
struct Canvas {
    double width = 0;
    double height = 0;
    double scale = 1;
    std::uint32_t ground = 0x000000;
    double groundAlpha = 1;
};

// `object` drawn with its own transform (or with `transform` in its place)
// into a fresh offscreen target, read back.
inline RgbaImage snapshot(platform::DisplayObject& object, const Canvas& canvas,
                          const platform::Matrix* transform = nullptr) {
    auto target = platform::RenderTarget::create(canvas.width, canvas.height, canvas.scale);
    {
        platform::Painter painter;
        painter.pushRenderTarget(*target);
        painter.clear(canvas.ground, canvas.groundAlpha);
        if (transform)
            painter.drawObject(object, *transform);
        else
            painter.drawObject(object);
        painter.popRenderTarget();
    }
    RgbaImage image = readBack(*target);
    EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height * 4)
        << "the snapshot read back no whole image";
    return image;
}

// The same, written to the test output folder as `name` as well.
inline RgbaImage snapshot(platform::DisplayObject& object, const Canvas& canvas, const std::string& name,
                          const platform::Matrix* transform = nullptr) {
    RgbaImage image = snapshot(object, canvas, transform);
    image.writePng(name);
    return image;
}

}  // namespace testsupport

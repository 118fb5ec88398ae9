#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class GLContext;

// RGBA pixels, top row first.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Writes the context's current framebuffer to a PNG file, opaque (what the
// player sees: the window ignores the framebuffer's alpha). Logs and returns
// false when the file cannot be written.
bool writeScreenshot(const GLContext& context, const std::string& path);

// Writes RGBA rows (top row first) as they are to a PNG file.
bool writePng(const std::string& path, const std::uint8_t* rgba, int width, int height);
// Reads a PNG file as straight RGBA; nothing (after a log line) when it cannot be read.
std::optional<PixelImage> readPng(const std::string& path);

}  // namespace platform

/*
 * Moves RGBA pictures between memory and PNG files with the stb image libraries. writeScreenshot()
 * reads the context's pixels and hands them to writePng(); readPng() goes the other way. Failures
 * are logged here, so callers need only look at the result.
 */
#include "platform/render/Screenshot.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdio>

#include "platform/render/GLContext.h"

namespace platform {

bool writePng(const std::string& path, const std::uint8_t* rgba, int width, int height) {
    // The size and pointer checks come first, so bad input never reaches the encoder. The last
    // argument is the row length in bytes: 640 pixels make 2560.
    if (rgba == nullptr || width <= 0 || height <= 0 ||
        stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) == 0) {
        std::fprintf(stderr, "cannot write picture %s\n", path.c_str());
        return false;
    }
    return true;
}

bool writeScreenshot(const GLContext& context, const std::string& path) {
    std::vector<std::uint8_t> pixels = context.readPixels();
    // Alpha is the fourth byte of a pixel, so the indices are 3, 7, 11 and so on.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return writePng(path, pixels.data(), context.width(), context.height());
}

std::optional<PixelImage> readPng(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count
    // and is not needed.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (data == nullptr) {
        std::fprintf(stderr, "cannot read picture %s\n", path.c_str());
        return std::nullopt;
    }
    PixelImage image;
    image.width = w;
    image.height = h;
    // The pixels are copied into the vector because the decoder's buffer has to go back through
    // stbi_image_free().
    image.pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return image;
}

}  // namespace platform

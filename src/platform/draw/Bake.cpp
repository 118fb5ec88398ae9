#include "platform/draw/Bake.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Environment.h"
#include "platform/textures/AtlasPages.h"

namespace platform {

namespace {

// Pictures this large may have a clear middle worth leaving out when drawn.
constexpr int kClearInteriorMinSide = 128;
// Pixels kept drawn around the clear rectangle: linear filtering and the first
// mipmap level reach this far in from the picture's visible edge.
constexpr int kClearInteriorMargin = 4;

bool clearPixel(const std::uint8_t* rgba, int width, int x, int y) {
    const std::uint8_t* p = rgba + (static_cast<std::size_t>(y) * width + x) * 4;
    return (p[0] | p[1] | p[2] | p[3]) == 0;
}

bool clearColumn(const std::uint8_t* rgba, int width, int x, int top, int bottom) {
    for (int y = top; y <= bottom; ++y)
        if (!clearPixel(rgba, width, x, y)) return false;
    return true;
}

bool clearRow(const std::uint8_t* rgba, int width, int y, int left, int right) {
    for (int x = left; x <= right; ++x)
        if (!clearPixel(rgba, width, x, y)) return false;
    return true;
}

}  // namespace

std::optional<Rectangle> findClearInterior(const std::uint8_t* rgba, int width, int height) {
    if (width < kClearInteriorMinSide || height < kClearInteriorMinSide) return std::nullopt;
    int left = width / 2, right = left, top = height / 2, bottom = top;
    if (!clearPixel(rgba, width, left, top)) return std::nullopt;
    // Grown about the middle, keeping to the picture's shape (a ring's hole
    // usually has it), then wider or taller on either side while the edges stay clear.
    const double aspect = static_cast<double>(width) / height;
    auto growX = [&] {
        if (left == 0 || right == width - 1 || !clearColumn(rgba, width, left - 1, top, bottom) ||
            !clearColumn(rgba, width, right + 1, top, bottom))
            return false;
        --left, ++right;
        return true;
    };
    auto growY = [&] {
        if (top == 0 || bottom == height - 1 || !clearRow(rgba, width, top - 1, left, right) ||
            !clearRow(rgba, width, bottom + 1, left, right))
            return false;
        --top, ++bottom;
        return true;
    };
    bool canX = true, canY = true;
    while (canX || canY) {
        const bool wantX = right - left + 1 < aspect * (bottom - top + 1);
        if (wantX && canX)
            canX = growX();
        else if (canY)
            canY = growY();
        else
            canX = growX();
    }
    while (left > 0 && clearColumn(rgba, width, left - 1, top, bottom)) --left;
    while (right < width - 1 && clearColumn(rgba, width, right + 1, top, bottom)) ++right;
    while (top > 0 && clearRow(rgba, width, top - 1, left, right)) --top;
    while (bottom < height - 1 && clearRow(rgba, width, bottom + 1, left, right)) ++bottom;
    left += kClearInteriorMargin;
    top += kClearInteriorMargin;
    right -= kClearInteriorMargin;
    bottom -= kClearInteriorMargin;
    // A small hole saves less than the extra triangles cost.
    if (right - left + 1 < kClearInteriorMinSide / 2 || bottom - top + 1 < kClearInteriorMinSide / 2)
        return std::nullopt;
    return Rectangle{static_cast<double>(left), static_cast<double>(top),
                     static_cast<double>(right - left + 1), static_cast<double>(bottom - top + 1)};
}

int contentScale() {
    return std::max(1, static_cast<int>(Environment::current().contentScaleFactor));
}

TexturePtr textureFromRaster(const Raster& raster, double scale, bool mipmaps) {
    if (raster.width() == 0 || raster.height() == 0) {
        // An empty drawing still gives a texture the callers can show and release.
        std::vector<std::uint8_t> clear(4, 0);
        return Texture::fromPixels(std::move(clear), 1, 1, scale, mipmaps);
    }
    std::vector<std::uint8_t> rgba = raster.toRgba();
    std::optional<Rectangle> clear = findClearInterior(rgba.data(), raster.width(), raster.height());
    if (clear) *clear = {clear->x / scale, clear->y / scale, clear->width / scale, clear->height / scale};
    // Small pictures share pages, so that those drawn together draw in one call.
    TexturePtr texture = AtlasPages::add(rgba.data(), raster.width(), raster.height(), scale, mipmaps);
    if (!texture)
        texture = Texture::fromPixels(std::move(rgba), raster.width(), raster.height(), scale, mipmaps);
    texture->setClearInterior(clear);
    return texture;
}

TexturePtr textureFromRaster(const Raster& raster) {
    return textureFromRaster(raster, contentScale());
}

void bakeSize(const VectorNode& node, BakeSize size, int& width, int& height) {
    Rectangle b = node.getBounds();
    if (size == BakeSize::BoundsSize) {
        width = static_cast<int>(std::ceil(b.width));
        height = static_cast<int>(std::ceil(b.height));
    } else {
        width = static_cast<int>(b.right());
        height = static_cast<int>(b.bottom());
    }
    width = std::max(1, width);
    height = std::max(1, height);
}

TexturePtr bakeVector(const VectorNode& node, BakeSize size, std::optional<double> scale, bool mipmaps) {
    int w, h;
    bakeSize(node, size, w, h);
    return bakeVector(node, w, h, scale, mipmaps);
}

TexturePtr bakeVector(const VectorNode& node, int width, int height, std::optional<double> scale,
                      bool mipmaps) {
    RasterPtr raster = rasterize(node, std::max(1, width), std::max(1, height));
    return textureFromRaster(*raster, scale ? *scale : contentScale(), mipmaps);
}

}  // namespace platform

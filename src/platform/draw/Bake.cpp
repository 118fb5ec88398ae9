/*
 * Turns vector nodes and rasters into textures. The first bakeVector picks a pixel size with
 * bakeSize and passes it to the second, which rasterises the node and hands the raster to
 * textureFromRaster. That tries a shared atlas page first and falls back to a texture of its own.
 */
#include "platform/draw/Bake.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Environment.h"
#include "platform/textures/AtlasPages.h"
#include "platform/textures/Ink.h"

namespace platform {

std::optional<Rectangle> findClearInterior(const std::uint8_t* rgba, int width, int height) {
    return findClearInterior(rgba, width, 0, 0, width, height);
}

int contentScale() {
    // The cast drops the fraction, so 2.75 gives 2; 0.5 would give 0 and is raised to 1.
    return std::max(1, static_cast<int>(Environment::current().contentScaleFactor));
}

TexturePtr textureFromRaster(const Raster& raster, double scale, bool mipmaps) {
    if (raster.width() == 0 || raster.height() == 0) {
        // An empty drawing still gives a texture the callers can show and release.
        std::vector<std::uint8_t> clear(4, 0);
        return Texture::fromPixels(std::move(clear), 1, 1, scale, mipmaps);
    }
    std::vector<std::uint8_t> rgba = raster.toRgba();
    // Small pictures share pages, so that those drawn together draw in one call.
    TexturePtr texture = AtlasPages::add(rgba.data(), raster.width(), raster.height(), scale, mipmaps);
    if (texture) {
        texture->findInk(rgba.data(), raster.width(), 0, 0);
    } else {
        texture = Texture::fromPixels(std::move(rgba), raster.width(), raster.height(), scale, mipmaps);
        // rgba has been moved from by now, so the search reads the texture's own pixels.
        texture->findInk(texture->pixels().data(), raster.width(), 0, 0);
    }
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
        // Measured from the origin and truncated: x = 10.5 with width 20.2 gives 30 here, while
        // BoundsSize gives 21.
        width = static_cast<int>(b.right());
        height = static_cast<int>(b.bottom());
    }
    // A node without content has zero bounds and still gets one pixel.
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
    // The scale leaves the raster's size alone: 200 pixels at scale 2 show 100 points.
    return textureFromRaster(*raster, scale ? *scale : contentScale(), mipmaps);
}

}  // namespace platform

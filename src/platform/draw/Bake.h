#pragma once

#include <memory>
#include <optional>

#include "platform/draw/Raster.h"
#include "platform/draw/VectorGraphics.h"
#include "platform/textures/Texture.h"

namespace platform {

// The content scale factor as the game uses it: whole numbers, at least 1.
int contentScale();

// A texture of the raster's pixels at the given texture scale (p pixels show p / scale points).
TexturePtr textureFromRaster(const Raster& raster, double scale, bool mipmaps = true);
// The same at the content scale.
TexturePtr textureFromRaster(const Raster& raster);

// The largest rectangle about the middle of a picture (premultiplied RGBA) whose
// pixels are all fully transparent, less a margin for filtering, in pixels; none
// for small pictures, pictures with an opaque middle and small holes.
// textureFromRaster gives it to the texture as its clear interior.
std::optional<Rectangle> findClearInterior(const std::uint8_t* rgba, int width, int height);

// How big the raster of a bake is.
enum class BakeSize {
    BoundsSize,   // ceil(bounds width) x ceil(bounds height)
    BoundsExtent  // int(bounds right) x int(bounds bottom)
};

// The pixel size that a bake of this node uses (at least 1 x 1).
void bakeSize(const VectorNode& node, BakeSize size, int& width, int& height);

// Rasterises a node at its own coordinates (what lies left of x = 0 or above
// y = 0 is cut off) into a raster of the chosen size and makes a texture of
// it; the raster is released at once.
TexturePtr bakeVector(const VectorNode& node, BakeSize size = BakeSize::BoundsSize,
                      std::optional<double> scale = std::nullopt, bool mipmaps = true);
// The same into a raster of exactly width x height pixels.
TexturePtr bakeVector(const VectorNode& node, int width, int height,
                      std::optional<double> scale = std::nullopt, bool mipmaps = true);

}  // namespace platform

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/Geometry.h"
#include "platform/draw/VectorGraphics.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// Parameters of perlinNoise. Channel bits: red 1, green 2, blue 4, alpha 8.
struct PerlinNoiseOptions {
    double baseX = 64;
    double baseY = 64;
    int numOctaves = 1;
    int randomSeed = 0;
    bool stitch = false;
    bool fractalNoise = true;  // false: turbulence
    int channelOptions = 7;
    bool grayScale = false;
    std::vector<Point> offsets;  // one per octave; missing ones are (0, 0)
};

// A bitmap of width x height pixels with premultiplied alpha. Transparent
// rasters start cleared; opaque ones (cairo's RGB24) read as alpha 255 whatever is drawn.
class Raster {
public:
    // fillArgb is straight 0xAARRGGBB; an opaque raster ignores its alpha.
    Raster(int width, int height, bool transparent = true, std::uint32_t fillArgb = 0x00000000);
    ~Raster();
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;
    std::shared_ptr<Raster> clone() const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    Rectangle rect() const { return {0, 0, static_cast<double>(width_), static_cast<double>(height_)}; }

    void fillRect(const Rectangle& r, std::uint32_t argb);
    // Copies a rectangle of source's pixels to destPoint; with mergeAlpha the
    // source is composited over what is there, else it replaces it.
    void copyPixels(const Raster& source, const Rectangle& sourceRect, const Point& destPoint,
                    bool mergeAlpha = false);
    // Draws a vector node at its own coordinates (its own transform is ignored;
    // `matrix` applies instead), with the node's alpha and mask, under `blend`.
    void draw(const VectorNode& node, const std::optional<Matrix>& matrix = std::nullopt,
              VectorBlend blend = VectorBlend::Normal, bool smoothing = true);
    void draw(const Raster& source, const std::optional<Matrix>& matrix = std::nullopt,
              VectorBlend blend = VectorBlend::Normal, bool smoothing = true);

    // Fills the whole raster with gradient noise; deterministic for a given seed.
    void perlinNoise(const PerlinNoiseOptions& options);
    void applyColorMatrix(const ColorMatrix& m);

    // Straight 0xAARRGGBB of a pixel (0 outside the raster).
    std::uint32_t getPixel32(int px, int py) const;
    // Premultiplied RGBA of a pixel as {r, g, b, a}.
    std::array<std::uint8_t, 4> premultipliedAt(int px, int py) const;
    // All pixels, premultiplied RGBA, top row first.
    std::vector<std::uint8_t> toRgba() const;

    // The cairo surface (ARGB32, premultiplied) that holds the pixels.
    cairo_surface_t* surface() const { return surface_; }
    // Call after writing the surface's data directly.
    void markDirty();

private:
    int width_, height_;
    bool transparent_;
    cairo_surface_t* surface_;
};

using RasterPtr = std::shared_ptr<Raster>;

// Rasterises a node into a new transparent raster of width x height (see Raster::draw).
RasterPtr rasterize(const VectorNode& node, int width, int height,
                    const std::optional<Matrix>& matrix = std::nullopt);

}  // namespace platform

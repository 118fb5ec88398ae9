#pragma once

#include <optional>
#include <vector>

namespace assetgen {

struct PixelSize {
    int width = 0;
    int height = 0;
};

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct AtlasLayout {
    // The picture's size: a power-of-two width, and a height that ends below
    // the lowest region. Atlas pages are drawn without mipmaps and clamped at
    // their edges, which any size allows. Rows below every region would only
    // be decoded at each start and held until the picture is first drawn: the
    // loader cuts such rows from the texture (TextureAtlas::fromXml), but only
    // after decoding them, and not when they are few.
    int width = 0;
    int height = 0;
    std::vector<PixelRect> places;  // one per input size, in input order
};

// Packs the regions into the picture of least area of at most maxSide on each
// side (see AtlasLayout), with `padding` transparent pixels between neighbours (and half
// of it along the picture's edges) so that filtering never bleeds one region
// into the next. Nothing when they cannot all fit.
std::optional<AtlasLayout> packRegions(const std::vector<PixelSize>& sizes, int maxSide = 2048,
                                       int padding = 2);

}  // namespace assetgen

/*
 * Finds a compact page for a set of rectangles by trying each power-of-two width and keeping the
 * best result. packRegions chooses among the widths, while tryPack runs stb_rect_pack for one of
 * them at the full permitted height.
 */
#include "assetgen/AtlasPacker.h"

#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace assetgen {

namespace {

// Each region is booked with the padding added and then moved in by half of it. With padding 2, a
// 10 x 10 region books 12 x 12 and stands at 1,1; its right neighbour starts at 13, two pixels
// past its end at 11.
std::optional<std::vector<PixelRect>> tryPack(const std::vector<PixelSize>& sizes, int width, int height,
                                              int padding) {
    std::vector<stbrp_rect> rects(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = sizes[i].width + padding;
        rects[i].h = sizes[i].height + padding;
    }
    // One node per pixel column lets stb_rect_pack work at exact widths; with fewer it may have to
    // round them up.
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(width));
    stbrp_context context;
    stbrp_init_target(&context, width, height, nodes.data(), width);
    if (!rects.empty() && stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) != 1)
        return std::nullopt;
    std::vector<PixelRect> places(sizes.size());
    for (const stbrp_rect& r : rects)
        places[static_cast<std::size_t>(r.id)] = {r.x + padding / 2, r.y + padding / 2,
                                                  sizes[static_cast<std::size_t>(r.id)].width,
                                                  sizes[static_cast<std::size_t>(r.id)].height};
    return places;
}

}  // namespace

std::optional<AtlasLayout> packRegions(const std::vector<PixelSize>& sizes, int maxSide, int padding) {
    for (const PixelSize& s : sizes)
        if (s.width <= 0 || s.height <= 0 || s.width + padding > maxSide || s.height + padding > maxSide)
            return std::nullopt;
    long long needed = 0;
    for (const PixelSize& s : sizes) needed += 1LL * (s.width + padding) * (s.height + padding);
    // Every power-of-two width, each packed as low as it goes; the picture ends
    // half the padding below its lowest region. The least area wins, and among
    // equal areas the squarer.
    std::optional<AtlasLayout> best;
    // On a full tie neither is better, so the earlier, narrower page stays: 64 x 128 is kept over
    // 128 x 64.
    auto better = [](const AtlasLayout& a, const AtlasLayout& b) {
        const long long areaA = 1LL * a.width * a.height, areaB = 1LL * b.width * b.height;
        if (areaA != areaB) return areaA < areaB;
        return std::abs(a.width - a.height) < std::abs(b.width - b.height);
    };
    for (int w = 16; w <= maxSide; w *= 2) {
        // Skips widths whose whole column is too small: with 100000 pixels needed and maxSide
        // 2048, 16 and 32 are passed over and 64 is the first tried.
        if (1LL * w * maxSide < needed) continue;
        auto places = tryPack(sizes, w, maxSide, padding);
        if (!places) continue;
        // With no regions this start value alone sets the height, so an empty input gives a 16 x 2
        // page at padding 2.
        int bottom = padding / 2;
        for (const PixelRect& p : *places) bottom = std::max(bottom, p.y + p.height);
        AtlasLayout layout{w, std::max(1, bottom + padding / 2), std::move(*places)};
        if (!best || better(layout, *best)) best = std::move(layout);
    }
    return best;
}

}  // namespace assetgen

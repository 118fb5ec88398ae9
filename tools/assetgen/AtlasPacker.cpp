/*
 * Finds a small power-of-two picture for a set of rectangles by trying candidate sizes in order of
 * area until one packs. packRegions rejects impossible sizes, orders the candidates and skips
 * those with too little area; tryPack runs the stb packer on one candidate and puts its result
 * back into input order. An empty list gets the first candidate, 16 x 16.
 */
#include "assetgen/AtlasPacker.h"

#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace assetgen {

namespace {

std::optional<std::vector<PixelRect>> tryPack(const std::vector<PixelSize>& sizes, int width, int height,
                                              int padding) {
    std::vector<stbrp_rect> rects(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        // The padding is packed as part of the rectangle and half of it is stepped over later:
        // with padding 2, a 30 x 30 region takes 32 x 32 and, packed at 0, 0, is placed at 1, 1.
        rects[i].w = sizes[i].width + padding;
        rects[i].h = sizes[i].height + padding;
    }
    // One node per pixel of width keeps the packer from running short of nodes.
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
    // Candidate pictures from the smallest area up; among equal areas the squarer first.
    std::vector<std::pair<int, int>> candidates;
    for (int w = 16; w <= maxSide; w *= 2)
        for (int h = 16; h <= maxSide; h *= 2) candidates.emplace_back(w, h);
    std::stable_sort(candidates.begin(), candidates.end(), [](auto a, auto b) {
        long long areaA = 1LL * a.first * a.second, areaB = 1LL * b.first * b.second;
        if (areaA != areaB) return areaA < areaB;
        int skewA = std::abs(a.first - a.second), skewB = std::abs(b.first - b.second);
        if (skewA != skewB) return skewA < skewB;
        // On a full tie the wider picture goes first, so 32 x 16 is tried before 16 x 32.
        return a.first > b.first;
    });
    long long needed = 0;
    for (const PixelSize& s : sizes) needed += 1LL * (s.width + padding) * (s.height + padding);
    for (auto [w, h] : candidates) {
        // Area is only a lower bound: three 30 x 30 regions with padding 2 need 3072 pixels, so
        // 2048-pixel candidates are skipped and 64 x 64 is tried first.
        if (1LL * w * h < needed) continue;
        if (auto places = tryPack(sizes, w, h, padding)) return AtlasLayout{w, h, std::move(*places)};
    }
    return std::nullopt;
}

}  // namespace assetgen

#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "assetgen/AtlasPacker.h"
#include "assetgen/pictures/AtlasRegions.h"

namespace assetgen {

constexpr int kMaxAtlasSide = 2048;
constexpr int kAtlasPadding = 2;

// How many atlases a factor's catalogue holds, and the name of atlas n (from 1).
int atlasCount(int factor);
std::string atlasName(int factor, int n);
// The regions that atlas n of the factor holds, in table order.
std::vector<RegionSpec> regionsOfAtlas(const std::vector<RegionSpec>& all, int factor, int n);

// A region drawn at a factor: premultiplied RGBA of (points x factor) pixels.
struct RenderedRegion {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};
RenderedRegion renderRegion(const RegionSpec& spec, int factor);

struct AtlasPicture {
    std::string name;
    AtlasLayout layout;
    std::vector<std::string> names;  // one per place of the layout
    std::vector<std::uint8_t> rgba;  // straight alpha, as the PNG holds it
};
// Draws and packs the regions into one picture; throws when they cannot fit.
AtlasPicture buildAtlas(const std::string& name, const std::vector<RegionSpec>& specs, int factor);

// Straight RGBA from premultiplied.
std::vector<std::uint8_t> unpremultiply(const std::vector<std::uint8_t>& rgba);
// <dir>/<name>.png and <dir>/<name>.xml; throws when a file cannot be written.
void writeAtlas(const AtlasPicture& atlas, const std::filesystem::path& dir);
// A PNG of straight RGBA; throws when it cannot be written.
void writePngFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& straightRgba, int width,
                  int height);

}  // namespace assetgen

#pragma once

#include <functional>
#include <string>
#include <vector>

#include "assetgen/pictures/PaintContext.h"

namespace assetgen {

// One named picture of the atlases. Its size is in points, the same at every
// factor (pixels = points x factor); factor 4 spreads the regions over three
// atlases, the others hold them all in one.
struct RegionSpec {
    std::string name;
    int width = 0;
    int height = 0;
    int atlas4x = 1;
    std::function<void(PaintContext&)> paint;
};

// Every region the game asks for, in a fixed order.
std::vector<RegionSpec> atlasRegions();

// The painters, by the screens that show them.
void addEyeRegions(std::vector<RegionSpec>& out);  // sclera, iris overlay, lid, moon, splash eye
void addMenuRegions(
    std::vector<RegionSpec>& out);  // tiles, stars, upgrade icons, share, title, keyboard, hand
void addGameRegions(std::vector<RegionSpec>& out);  // tokens, arrow, spoke, cloud, rain drop

// The note types that fall as letters, each on its token picture ("<type>Token"):
// those of the content table.
const std::vector<std::string>& tokenNoteTypes();

// The faint picture of what a note does, under the letter, centred on (cx, cy)
// and about 30 points across: each type has a shape of its own. Throws for a
// type that has no token picture.
void tokenMotif(canvas::VectorShape& s, const std::string& type, double cx, double cy, std::uint32_t color);

}  // namespace assetgen

/*
 * Joins the painters' regions into one list in fixed order, and keeps the content table's token
 * types after fetching them once.
 */
#include "assetgen/pictures/AtlasRegions.h"

#include "assets/QuorvaleContent.h"

namespace assetgen {

std::vector<RegionSpec> atlasRegions() {
    std::vector<RegionSpec> out;
    addEyeRegions(out);
    addMenuRegions(out);
    addGameRegions(out);
    return out;
}

const std::vector<std::string>& tokenNoteTypes() {
    static const std::vector<std::string> types = QuorvaleContent::tokenTypes();
    return types;
}

}  // namespace assetgen

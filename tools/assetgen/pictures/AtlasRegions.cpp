#include "assetgen/pictures/AtlasRegions.h"

namespace assetgen {

std::vector<RegionSpec> atlasRegions() {
    std::vector<RegionSpec> out;
    addEyeRegions(out);
    addMenuRegions(out);
    addGameRegions(out);
    return out;
}

const std::vector<std::string>& tokenNoteTypes() {
    // Every type that can fall as a letter: the targets the note-type sets draw and the distractor.
    static const std::vector<std::string> types = {"seed", "grow", "sun", "rain", "moon", "storm"};
    return types;
}

}  // namespace assetgen

/*
 * Turns the atlas count of a scale factor into a catalogue that lists a picture and its
 * description for every atlas.
 */
#include "assets/AtlasCatalogue.h"

#include <string>

#include "assets/QuorvaleContent.h"

platform::AssetCatalogue makeAtlasCatalogue(int factor) {
    using platform::AssetKind;
    platform::AssetCatalogue c{QuorvaleContent::atlasCatalogueName(factor), {}};
    // Numbering starts at 1; factor 4 has three atlases, which makes six entries.
    for (int n = 1; n <= QuorvaleContent::atlasCount(factor); ++n) {
        std::string name = QuorvaleContent::atlasName(factor, n);
        c.entries.push_back({name, AssetKind::AtlasPicture, "atlases/" + name + ".png"});
        c.entries.push_back({name + "Xml", AssetKind::AtlasDescription, "atlases/" + name + ".xml"});
    }
    return c;
}

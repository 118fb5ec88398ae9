/*
 * Lists the files of one scale factor's atlases, a picture and a description entry for each.
 * Numbering starts at 1, so factor 4 with count 3 runs from Quorvale_4x_1 to Quorvale_4x_3, and a
 * count of 0 gives no entries.
 */
#include "assets/AtlasCatalogue.h"

#include <string>

platform::AssetCatalogue makeAtlasCatalogue(int factor, int count) {
    using platform::AssetKind;
    std::string prefix = "Quorvale_" + std::to_string(factor) + "x_";
    platform::AssetCatalogue c{"QuorvaleAssets" + std::to_string(factor) + "x", {}};
    for (int n = 1; n <= count; ++n) {
        std::string name = prefix + std::to_string(n);
        c.entries.push_back({name, AssetKind::AtlasPicture, "atlases/" + name + ".png"});
        c.entries.push_back({name + "Xml", AssetKind::AtlasDescription, "atlases/" + name + ".xml"});
    }
    return c;
}

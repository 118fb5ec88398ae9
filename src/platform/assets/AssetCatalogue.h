#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

enum class AssetKind {
    AtlasPicture,      // the picture of an atlas
    AtlasDescription,  // its XML description; member name = the picture's name + "Xml"
    Sound,             // Ogg Vorbis
    Object,            // JSON text, served parsed
    Other,             // raw bytes
};

struct AssetEntry {
    std::string name;  // the asset's name (the catalogue member's name)
    AssetKind kind;
    std::string path;  // relative to the asset root
    // The most bytes the file may hold; 0 for the bound of every asset
    // (FileReader::ASSET_LIMIT). A file above it is refused unread.
    std::size_t limit = 0;
};

// A named set of files that load together.
struct AssetCatalogue {
    std::string name;
    std::vector<AssetEntry> entries;
};

}  // namespace platform

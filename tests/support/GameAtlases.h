#pragma once

#include <string>
#include <vector>

#include "assets/Assets.h"
#include "assets/QuorvaleAssets1x.h"
#include "assets/QuorvaleAssets2x.h"
#include "assets/QuorvaleAssets4x.h"
#include "assets/QuorvaleContent.h"
#include "platform/assets/AssetCatalogue.h"

namespace testsupport {

inline bool holds(const platform::AssetEntry& entry) {
    auto& m = Assets::MANAGER;
    switch (entry.kind) {
        case platform::AssetKind::AtlasPicture:
            return m.getTextureAtlas(entry.name) != nullptr;
        case platform::AssetKind::AtlasDescription:  // "<picture>Xml": held once its atlas is
            return entry.name.size() > 3 && m.getTextureAtlas(entry.name.substr(0, entry.name.size() - 3));
        case platform::AssetKind::Sound:
            return m.getSound(entry.name) != nullptr;
        case platform::AssetKind::Object:
            return m.getObject(entry.name) != nullptr;
        case platform::AssetKind::Other:
            return m.getByteArray(entry.name) != nullptr;
    }
    return false;
}

// Loads the entries of the built asset directory that the game's asset manager
// does not hold yet. What it holds is asked of the manager itself, never
// remembered here: any test may purge it.
inline void loadAssets(const std::vector<platform::AssetEntry>& entries) {
    std::vector<platform::AssetEntry> missing;
    for (const auto& e : entries)
        if (!holds(e)) missing.push_back(e);
    if (missing.empty()) return;
    Assets::MANAGER.enqueue(platform::AssetCatalogue{"test", missing});
    Assets::MANAGER.loadQueue([](double) {});
    while (Assets::MANAGER.step()) {
    }
}

inline const platform::AssetCatalogue& gameAtlases(int factor) {
    return factor == 1 ? QuorvaleAssets1x : factor == 2 ? QuorvaleAssets2x : QuorvaleAssets4x;
}

// The game's atlases for a scale factor (1, 2 or 4) in the asset manager, at
// that factor. Atlases of another factor are dropped first: a stage draws one.
inline void useGameAtlases(int factor) {
    auto& m = Assets::MANAGER;
    const auto& catalogue = gameAtlases(factor);
    bool held = m.scaleFactor() == factor;
    for (const auto& e : catalogue.entries) held = held && holds(e);
    if (held) return;
    for (const auto& row : QuorvaleContent::ATLASES) {
        const int other = row.factor;
        if (other == factor) continue;
        for (const auto& e : gameAtlases(other).entries) {
            if (e.kind == platform::AssetKind::AtlasPicture && holds(e)) {
                m.purge();
                break;
            }
        }
    }
    m.setScaleFactor(factor);
    loadAssets(catalogue.entries);
}

}  // namespace testsupport

#include "assets/QuorvaleSounds.h"

#include <string>

#include "assets/QuorvaleContent.h"

namespace {

// The scores the game ships are a few tens of kilobytes (the longest, level 8,
// 27 KB). One many times that size is no score of ours, and parsed it would
// take many times its size again: it is refused unread.
constexpr std::size_t SCORE_LIMIT = 1u << 20;

platform::AssetCatalogue makeCatalogue() {
    using platform::AssetKind;
    platform::AssetCatalogue c{"QuorvaleSounds", {}};
    for (const char* name : QuorvaleContent::SOUNDS)
        c.entries.push_back({name, AssetKind::Sound, std::string("sounds/") + name + ".ogg"});
    for (const auto& level : QuorvaleContent::LEVELS) {
        for (const char* track : {"Backing", "Melody"}) {
            std::string name = QuorvaleContent::levelAsset(level.number, track);
            c.entries.push_back({name, AssetKind::Sound, "sounds/" + name + ".ogg"});
        }
    }
    for (const auto& level : QuorvaleContent::LEVELS) {
        std::string name = QuorvaleContent::levelAsset(level.number, "Score");
        c.entries.push_back({name, AssetKind::Object, "scores/" + name + ".json", SCORE_LIMIT});
    }
    return c;
}

}  // namespace

const platform::AssetCatalogue QuorvaleSounds = makeCatalogue();

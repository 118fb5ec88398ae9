#include "assets/QuorvaleSounds.h"

#include <string>

namespace {

// The scores the game ships are a few tens of kilobytes (the longest, level 8,
// 27 KB). One many times that size is no score of ours, and parsed it would
// take many times its size again: it is refused unread.
constexpr std::size_t SCORE_LIMIT = 1u << 20;

platform::AssetCatalogue makeCatalogue() {
    using platform::AssetKind;
    platform::AssetCatalogue c{"QuorvaleSounds", {}};
    for (const char* name :
         {"clackDrop", "splash1", "splash2", "levelSelector1", "suctionCup", "trill", "incorrect"})
        c.entries.push_back({name, AssetKind::Sound, std::string("sounds/") + name + ".ogg"});
    for (int level = 1; level <= 8; ++level) {
        std::string prefix = "level" + std::to_string(level);
        c.entries.push_back({prefix + "Backing", AssetKind::Sound, "sounds/" + prefix + "Backing.ogg"});
        c.entries.push_back({prefix + "Melody", AssetKind::Sound, "sounds/" + prefix + "Melody.ogg"});
    }
    for (int level = 1; level <= 8; ++level) {
        std::string name = "level" + std::to_string(level) + "Score";
        c.entries.push_back({name, AssetKind::Object, "scores/" + name + ".json", SCORE_LIMIT});
    }
    return c;
}

}  // namespace

const platform::AssetCatalogue QuorvaleSounds = makeCatalogue();

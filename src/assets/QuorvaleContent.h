#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/model/levelData/NoteType.h"

// The game's content, every fact of it in one table: the levels with the
// weather each one's screen prepares, the sounds, the note types with their
// token picture and what a caught one does, and the atlases of each scale
// factor. The catalogues, the models, the game screen and the asset generator
// all read it; the names the design gives these facts elsewhere
// (GameModelConsts::NUM_LEVELS, the catalogues' members, NoteType's lists) are
// views of it.
//
// Adding a level is one row of LEVELS, its score (data/levels/level<N>Score.json)
// and its backing (data/arrangements/level<N>.json). Adding a note type that
// falls as a letter is one row of NOTE_TYPES (and its NoteType name), its token
// picture (tools/assetgen/pictures/GameRegions.cpp) and the code of its effect:
// the record a caught one sends (NoteActionModel) and, for weather, what the
// game screen plays (EnvironmentManger). The generator refuses to build, and the
// tests fail, when the table, the data folder and the generated assets disagree.
class QuorvaleContent {
public:
    // How a note of the type is judged.
    enum class Role {
        Rest,        // no letter falls; judged like a distractor
        Target,      // answered by a press
        Distractor,  // let fall; answering it is wrong
        Invader,     // a target that flies at the flowers, answered with the space bar
    };
    // What a caught note of the type does on the game screen.
    enum class Effect {
        None,
        RevealFlower,  // the next flower comes out
        Grow,          // the flowers bend and grow
        Weather,       // they grow, and the type's weather plays over the garden
    };

    struct NoteTypeRow {
        const char* name;
        Role role;
        Effect effect;
        bool token;  // falls as a letter on the picture name + "Token"
    };

    // Names in order, as many as are given; the unused places stay null.
    struct Names {
        std::array<const char*, 4> names;
        constexpr const char* const* begin() const { return names.data(); }
        constexpr const char* const* end() const {
            const char* const* at = names.data();
            while (at != names.data() + names.size() && *at != nullptr) ++at;
            return at;
        }
        constexpr std::size_t size() const { return static_cast<std::size_t>(end() - begin()); }
    };

    struct LevelRow {
        int number;
        // The weather the level's screen prepares, each effect above the one before.
        Names weather;
    };

    struct AtlasRow {
        int factor;  // content scale factor
        int count;   // atlases of that factor, Quorvale_<factor>x_1 to _<count>
    };

    static constexpr std::array NOTE_TYPES{
        NoteTypeRow{NoteType::NONE, Role::Rest, Effect::None, false},
        NoteTypeRow{NoteType::SEED, Role::Target, Effect::RevealFlower, true},
        NoteTypeRow{NoteType::GROW, Role::Target, Effect::Grow, true},
        NoteTypeRow{NoteType::SUN, Role::Target, Effect::Weather, true},
        NoteTypeRow{NoteType::RAIN, Role::Target, Effect::Weather, true},
        NoteTypeRow{NoteType::MOON, Role::Target, Effect::Weather, true},
        NoteTypeRow{NoteType::STORM, Role::Distractor, Effect::Weather, true},
        NoteTypeRow{NoteType::BIRD, Role::Invader, Effect::None, false},
        NoteTypeRow{NoteType::BEE, Role::Invader, Effect::None, false},
    };

    static constexpr std::array LEVELS{
        LevelRow{1, {}},
        LevelRow{2, {{NoteType::SUN, NoteType::RAIN}}},
        LevelRow{3, {{NoteType::RAIN}}},
        LevelRow{4, {{NoteType::SUN, NoteType::RAIN}}},
        LevelRow{5, {{NoteType::SUN}}},
        LevelRow{6, {{NoteType::SUN}}},
        LevelRow{7, {{NoteType::MOON, NoteType::RAIN}}},
        LevelRow{8, {{NoteType::RAIN}}},
    };

    // The effects and the menu music, sounds/<name>.ogg, each made from
    // data/effects/<name>.json or data/arrangements/<name>.json; every level's two
    // tracks come on top of these.
    static constexpr std::array SOUNDS{"clackDrop",  "splash1", "splash2",  "levelSelector1",
                                       "suctionCup", "trill",   "incorrect"};

    static constexpr std::array ATLASES{AtlasRow{1, 1}, AtlasRow{2, 1}, AtlasRow{4, 3}};

    static constexpr int levelCount() { return static_cast<int>(LEVELS.size()); }
    // The row of level `number`, or null outside 1 to levelCount().
    static const LevelRow* level(int number);
    // "level" + number + what: the level's "Score", "Backing" and "Melody" assets, and with
    // an empty `what` the name of its arrangement.
    static std::string levelAsset(int number, std::string_view what);

    // The row of a note type, or null for a name the game does not know.
    static const NoteTypeRow* noteType(std::string_view name);
    // Effect::None for a name the game does not know.
    static Effect effectOf(std::string_view name);
    // The names of the types of a role, in table order.
    static std::vector<std::string> namesOf(Role role);
    // The types that fall as letters, in table order, and the picture of one.
    static std::vector<std::string> tokenTypes();
    static std::string tokenPicture(std::string_view noteType) { return std::string(noteType) + "Token"; }

    // How many atlases the factor has (0 for a factor the game does not draw), and the
    // names: atlas n of the factor, and the factor's catalogue.
    static int atlasCount(int factor);
    static std::string atlasName(int factor, int n);
    static std::string atlasCatalogueName(int factor);
};

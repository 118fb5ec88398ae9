/*
 * Checks the content tables at compile time and answers lookups on them at run time. The constexpr
 * helpers walk the tables and feed the static_asserts, so a row that breaks a rule fails the
 * build. The lookups lean on those checks: a level is found by its position, a note type or an
 * atlas factor by the first row that matches. The asset names built from a level or atlas number
 * are put together here too.
 */
#include "assets/QuorvaleContent.h"

namespace {

using Content = QuorvaleContent;

// By their characters; std::string_view would do, but not in the constant
// evaluation of a sanitized build.
constexpr bool same(const char* a, const char* b) {
    // Testing for the end of a is enough, since equal characters mean b has not ended either. "ab"
    // against "abc" stops at a's terminator, which differs from 'c'.
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The index of a note type's row, or -1.
constexpr int noteTypeIndex(const char* name) {
    for (std::size_t i = 0; i < Content::NOTE_TYPES.size(); ++i)
        if (same(name, Content::NOTE_TYPES[i].name)) return static_cast<int>(i);
    return -1;
}

// A slip in the table stops the build rather than a level.
constexpr bool levelsAreNumberedInOrder() {
    int expected = 1;
    for (const Content::LevelRow& row : Content::LEVELS)
        if (row.number != expected++) return false;
    return true;
}

constexpr bool levelWeatherIsWeather() {
    for (const Content::LevelRow& row : Content::LEVELS) {
        // Iterating over Names ends at its first null, so noteTypeIndex gets real strings only,
        // and a level without weather passes.
        for (const char* weather : row.weather) {
            const int type = noteTypeIndex(weather);
            // The -1 of a name without a row is tested first, so it is never used as an index.
            if (type < 0 ||
                Content::NOTE_TYPES[static_cast<std::size_t>(type)].effect != Content::Effect::Weather)
                return false;
        }
    }
    return true;
}

constexpr bool noteTypesAreNamedOnce() {
    // Comparing with earlier rows only takes each pair once and never a row with itself.
    for (std::size_t i = 0; i < Content::NOTE_TYPES.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (same(Content::NOTE_TYPES[i].name, Content::NOTE_TYPES[j].name)) return false;
    return true;
}

constexpr bool lettersAreTargetsOrDistractors() {
    for (const Content::NoteTypeRow& row : Content::NOTE_TYPES)
        if (row.token && row.role != Content::Role::Target && row.role != Content::Role::Distractor)
            return false;
    return true;
}

constexpr bool atlasFactorsAreDistinctAndDrawn() {
    for (std::size_t i = 0; i < Content::ATLASES.size(); ++i) {
        if (Content::ATLASES[i].factor < 1 || Content::ATLASES[i].count < 1) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (Content::ATLASES[i].factor == Content::ATLASES[j].factor) return false;
    }
    return true;
}

static_assert(levelsAreNumberedInOrder(), "the levels run 1, 2, 3, ... in table order");
static_assert(levelWeatherIsWeather(), "a level prepares only note types whose effect is weather");
static_assert(noteTypesAreNamedOnce(), "a note type has one row");
static_assert(lettersAreTargetsOrDistractors(), "only targets and distractors fall as letters");
static_assert(atlasFactorsAreDistinctAndDrawn(), "each factor has one row of at least one atlas");

}  // namespace

const QuorvaleContent::LevelRow* QuorvaleContent::level(int number) {
    if (number < 1 || number > levelCount()) return nullptr;
    // Position replaces a search because levelsAreNumberedInOrder holds: level 3 is LEVELS[2].
    return &LEVELS[static_cast<std::size_t>(number - 1)];
}

std::string QuorvaleContent::levelAsset(int number, std::string_view what) {
    return "level" + std::to_string(number) + std::string(what);
}

const QuorvaleContent::NoteTypeRow* QuorvaleContent::noteType(std::string_view name) {
    for (const NoteTypeRow& row : NOTE_TYPES)
        if (name == row.name) return &row;
    return nullptr;
}

QuorvaleContent::Effect QuorvaleContent::effectOf(std::string_view name) {
    const NoteTypeRow* row = noteType(name);
    // None is also the effect of some known types, such as BIRD, so it does not tell whether the
    // name exists.
    return row ? row->effect : Effect::None;
}

std::vector<std::string> QuorvaleContent::namesOf(Role role) {
    std::vector<std::string> names;
    for (const NoteTypeRow& row : NOTE_TYPES)
        if (row.role == role) names.emplace_back(row.name);
    return names;
}

// Goes by the token flag and not by the role: STORM is listed though a distractor, while BIRD and
// BEE are left out.
std::vector<std::string> QuorvaleContent::tokenTypes() {
    std::vector<std::string> names;
    for (const NoteTypeRow& row : NOTE_TYPES)
        if (row.token) names.emplace_back(row.name);
    return names;
}

int QuorvaleContent::atlasCount(int factor) {
    for (const AtlasRow& row : ATLASES)
        if (row.factor == factor) return row.count;
    // With 0, the loop in makeAtlasCatalogue, which counts from 1, does not run and the catalogue
    // stays empty.
    return 0;
}

std::string QuorvaleContent::atlasName(int factor, int n) {
    return "Quorvale_" + std::to_string(factor) + "x_" + std::to_string(n);
}

std::string QuorvaleContent::atlasCatalogueName(int factor) {
    return "QuorvaleAssets" + std::to_string(factor) + "x";
}

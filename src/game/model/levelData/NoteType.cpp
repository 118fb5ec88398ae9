/*
 * Sorts note-type names into lists and answers membership questions by linear search. The lists
 * overlap: birds and bees count as targets and as invaders.
 */
#include "game/model/levelData/NoteType.h"

#include <algorithm>

namespace {
bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
}  // namespace

const std::vector<std::string>& NoteType::targetTypes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> list = {SEED, GROW, SUN, RAIN, MOON, BIRD, BEE};
    return list;
}

const std::vector<std::string>& NoteType::distractorTypes() {
    static const std::vector<std::string> list = {STORM};
    return list;
}

const std::vector<std::string>& NoteType::invaderTypes() {
    static const std::vector<std::string> list = {BIRD, BEE};
    return list;
}

bool NoteType::isTarget(const std::string& noteType) {
    return contains(targetTypes(), noteType);
}

std::string NoteType::TARGET_VALUE_LOOKUP(const std::string& noteType) {
    // Only the target list decides; adding a name to distractorTypes changes nothing here.
    return isTarget(noteType) ? TARGET : DISTRACTOR;
}

bool NoteType::IS_INVADER(const std::string& noteType) {
    return contains(invaderTypes(), noteType);
}

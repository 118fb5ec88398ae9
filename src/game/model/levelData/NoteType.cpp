/*
 * Sorts note-type names into target, distractor and invader lists taken from the roles in the
 * content table, and answers membership questions by searching those lists. Each list is built on
 * its first request and then shared by reference for the rest of the run.
 */
#include "game/model/levelData/NoteType.h"

#include <algorithm>

#include "assets/QuorvaleContent.h"

namespace {
bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
}  // namespace

// An invader row is listed here as well as in invaderTypes(), so isTarget() and IS_INVADER() can
// both be true for one name. Code that treats invaders differently has to ask IS_INVADER() too.
const std::vector<std::string>& NoteType::targetTypes() {
    // Invaders are targets too: answered, with the space bar.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> names;
        for (const auto& row : QuorvaleContent::NOTE_TYPES)
            if (row.role == QuorvaleContent::Role::Target || row.role == QuorvaleContent::Role::Invader)
                names.emplace_back(row.name);
        return names;
    }();
    return list;
}

const std::vector<std::string>& NoteType::distractorTypes() {
    static const std::vector<std::string> list = QuorvaleContent::namesOf(QuorvaleContent::Role::Distractor);
    return list;
}

const std::vector<std::string>& NoteType::invaderTypes() {
    static const std::vector<std::string> list = QuorvaleContent::namesOf(QuorvaleContent::Role::Invader);
    return list;
}

bool NoteType::isTarget(const std::string& noteType) {
    return contains(targetTypes(), noteType);
}

std::string NoteType::TARGET_VALUE_LOOKUP(const std::string& noteType) {
    return isTarget(noteType) ? TARGET : DISTRACTOR;
}

bool NoteType::IS_INVADER(const std::string& noteType) {
    return contains(invaderTypes(), noteType);
}

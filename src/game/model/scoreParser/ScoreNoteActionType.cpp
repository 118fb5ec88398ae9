/*
 * Matches keys by exact, case-sensitive comparison and builds the log text for one that matches
 * none.
 */
#include "game/model/scoreParser/ScoreNoteActionType.h"

bool ScoreNoteActionType::isActionType(const std::string& key) {
    return key == NOTE_TYPE_COLLECTION || key == TUTORIAL || key == EYE || key == TORUS || key == COLOR;
}

std::string ScoreNoteActionType::notFoundMessage(const std::string& key) {
    return "Error: Score note action '" + key + "' not found";
}

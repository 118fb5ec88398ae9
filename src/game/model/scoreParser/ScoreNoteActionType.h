#pragma once

#include <string>

// The keys a score step's action string may carry.
class ScoreNoteActionType {
public:
    static constexpr const char* NOTE_TYPE_COLLECTION = "NOTE_TYPE_COLLECTION";
    static constexpr const char* TUTORIAL = "TUTORIAL";
    static constexpr const char* EYE = "EYE";
    static constexpr const char* TORUS = "TORUS";
    static constexpr const char* COLOR = "COLOR";

    static bool isActionType(const std::string& key);
    // The line written for a key the game does not know; the item is skipped.
    static std::string notFoundMessage(const std::string& key);
};

#pragma once

#include "framework/events/OrvaneEvent.h"

class ScoreParserEvent : public OrvaneEvent {
public:
    // The stepper's own event type, spelled as the game model listens for it.
    static constexpr const char* UPDATE = "udpate";
    static constexpr const char* NEW_NOTE = "newNote";
    static constexpr const char* ACTION = "action";
    static constexpr const char* SCORE_BEGIN = "scoreBegin";
    static constexpr const char* SCORE_COMPLETE = "scoreComplete";
};

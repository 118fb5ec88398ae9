/*
 * Names the model's event type and the report kinds that NoteDropModel puts in a NoteDropModelVO
 * for listeners to tell apart.
 */
#pragma once

#include "framework/events/OrvaneEvent.h"

class NoteDropModelEvent : public OrvaneEvent {
public:
    static constexpr const char* UPDATE = "update";
    static constexpr const char* ADD_NOTE = "addNote";
    static constexpr const char* REMOVE_NOTE = "removeNote";
    static constexpr const char* NEW_WORD = "newWord";
    static constexpr const char* WORD_COMPLETE = "wordComplete";
};

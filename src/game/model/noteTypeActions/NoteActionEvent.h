/*
 * Names the note action events; "action" is the type evaluate() stamps on a record.
 */
#pragma once

#include "framework/events/OrvaneEvent.h"

class NoteActionEvent : public OrvaneEvent {
public:
    static constexpr const char* UPDATE = "update";
    static constexpr const char* ACTION = "action";
    static constexpr const char* INIT_VIEW_COMPONENTS = "initViewComponents";
};

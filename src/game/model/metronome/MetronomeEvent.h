/*
 * Gives the metronome's event class its one name, "update".
 */
#pragma once

#include "framework/events/OrvaneEvent.h"

class MetronomeEvent : public OrvaneEvent {
public:
    static constexpr const char* UPDATE = "update";
};

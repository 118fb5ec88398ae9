/*
 * Names the tracker's event type and the progressType values that say whether streak level,
 * coherence level or streak count is reported.
 */
#pragma once

#include "framework/events/OrvaneEvent.h"

class ProgressionTrackerEvent : public OrvaneEvent {
public:
    static constexpr const char* UPDATE = "update";
    static constexpr const char* STREAK_LEVEL_CHANGE = "streakLevelChange";
    static constexpr const char* COHERENCE_LEVEL_CHANGE = "coherenceLevelChange";
    static constexpr const char* STREAK_COUNT_CHANGE = "streakCountChange";
};

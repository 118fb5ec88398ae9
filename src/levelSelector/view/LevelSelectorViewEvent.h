#pragma once

#include "framework/events/OrvaneEvent.h"

// What the level selector's view tells its controller.
class LevelSelectorViewEvent : public OrvaneEvent {
public:
    static constexpr const char* UPDATE = "update";
    static constexpr const char* LEVEL_SELECTED = "levelSelected";
};

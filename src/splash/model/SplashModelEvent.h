/*
 * Names for the splash model's news: UPDATE is the event, CLOSE and NEXT_SCENE its payload's type.
 */
#pragma once

#include "framework/events/OrvaneEvent.h"

class SplashModelEvent : public OrvaneEvent {
public:
    static constexpr const char* UPDATE = "update";
    static constexpr const char* TRANSITION_OUT = "transitionOut";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* NEXT_SCENE = "nextScene";
};

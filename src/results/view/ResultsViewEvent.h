/*
 * Both button types travel inside the payload of an UPDATE event, sent by ResultsView.
 */
#pragma once

#include "framework/events/OrvaneEvent.h"

class ResultsViewEvent : public OrvaneEvent {
public:
    static constexpr const char* UPDATE = "update";
    static constexpr const char* NEXT_BUTTON_PRESSED = "nextButtonPressed";
    static constexpr const char* SHARE_BUTTON_PRESSED = "shareButtonPressed";
};

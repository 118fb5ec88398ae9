/*
 * Holds the strings that identify the splash view's update event and its two button presses.
 */
#pragma once

#include "framework/events/OrvaneEvent.h"

class SplashViewEvent : public OrvaneEvent {
public:
    static constexpr const char* UPDATE = "update";
    static constexpr const char* START_BUTTON_PRESSED = "startButtonPressed";
    static constexpr const char* SHARE_BUTTON_PRESSED = "shareButtonPressed";
};

#pragma once

#include "framework/events/OrvaneEvent.h"

// The game view's event type and the kinds of payload it sends the controller.
class GameViewEvent : public OrvaneEvent {
public:
    static constexpr const char* UPDATE = "update";
    static constexpr const char* ALPHA_KEY_PRESSED = "alphaKeyPressed";
    static constexpr const char* SPACE_BAR_PRESSED = "spaceBarPressed";
    static constexpr const char* KEYBOARD_BUTTON_PRESSED = "keyboardButtonPressed";
    static constexpr const char* TUTORIAL_START = "tutorialStart";
    static constexpr const char* TUTORIAL_COMPLETE = "tutorialComplete";
};

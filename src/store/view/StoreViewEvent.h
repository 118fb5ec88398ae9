/*
 * Pairs one event type, UPDATE, with names for the button press it reports; StoreView sends the
 * Play one.
 */
#pragma once

#include "framework/events/OrvaneEvent.h"

class StoreViewEvent : public OrvaneEvent {
public:
    static constexpr const char* UPDATE = "update";
    static constexpr const char* PLAY_BUTTON_PRESSED = "playButtonPressed";
    static constexpr const char* BUY_BUTTON_PRESSED = "buyButtonPressed";
    static constexpr const char* SELL_BUTTON_PRESSED = "sellButtonPressed";
};

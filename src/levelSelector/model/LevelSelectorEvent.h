/*
 * Holds the event name that listeners subscribe to and the type strings by which they tell one
 * update's payload from another.
 */
#pragma once

#include "framework/events/OrvaneEvent.h"

// What the level selector's model sends.
class LevelSelectorEvent : public OrvaneEvent {
public:
    static constexpr const char* UPDATE = "update";
    static constexpr const char* TRANSITION_IN = "transitionIn";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* NEXT_SCENE = "nextScene";
    static constexpr const char* ALERT = "alert";
    static constexpr const char* MARQUEE_GALLERY_DATA = "marqueeGalleryData";
};

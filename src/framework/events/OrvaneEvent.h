/*
 * Holds the shared event strings: UPDATE is the event name models dispatch, while values such as
 * CLOSE or ALERT travel as the payload's type.
 */
#pragma once

class OrvaneEvent {
public:
    static constexpr const char* UPDATE = "update";
    static constexpr const char* TRANSITION_IN = "transitionIn";
    static constexpr const char* TRANSITION_OUT = "transitionOut";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* NEXT_SCENE = "nextScene";
    static constexpr const char* LOADING = "loading";
    static constexpr const char* ALERT = "alert";
};

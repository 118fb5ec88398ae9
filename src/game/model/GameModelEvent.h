/*
 * Names the strings that tell listeners what the game model is reporting. UPDATE is the event type
 * to subscribe to, and the other names travel inside it as payload types, so one subscription
 * receives them all and branches on the payload. They are plain C strings, so comparisons must go
 * by content and not by pointer.
 */
#pragma once

#include "framework/events/OrvaneEvent.h"

// The game model's payload types. Every payload goes out as a bubbling
// "update" of the game model.
class GameModelEvent : public OrvaneEvent {
public:
    static constexpr const char* UPDATE = "update";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* NEXT_SCENE = "nextScene";
    static constexpr const char* ALERT = "alert";
    static constexpr const char* GAME_START = "gameStart";
    static constexpr const char* INIT_VIEW_COMPONENTS = "initViewComponents";
    static constexpr const char* QUEUE_TUTORIAL = "queueTutorial";
    static constexpr const char* CORRECT_RESPONSE = "correctResponse";
    static constexpr const char* INCORRECT_RESPONSE = "incorrectResponse";
    // This name and the seven after it pair one to one with the handlers GameModel declares for
    // its sub-models, so a listener can tell which part reported although the parts may share the
    // plain "update" type.
    static constexpr const char* METRONOME_UPDATE = "metronomeUpdate";
    static constexpr const char* SCORE_PARSER_UPDATE = "scoreParserUpdate";
    static constexpr const char* NOTE_DROP_MODEL_UPDATE = "noteDropModelUpdate";
    static constexpr const char* PROGRESS_TRACKER_UPDATE = "progressTrackerUpdate";
    static constexpr const char* GARDEN_MODEL_UPDATE = "gardenModelUpdate";
    static constexpr const char* FREQUENCY_FERRET_UPDATE = "frequencyFerretUpdate";
    static constexpr const char* NOTE_ACTION_MODEL_UPDATE = "noteActionModelUpdate";
    static constexpr const char* INVADER_MODEL_UPDATE = "invaderModelUpdate";
    static constexpr const char* EYE_UPDATE = "eyeUpdate";
    static constexpr const char* TORUS_UPDATE = "torusUpdate";
    static constexpr const char* COLOR_UPDATE = "colorUpdate";
    static constexpr const char* TUTORIAL_COMPLETE = "tutorialComplete";
    static constexpr const char* GAME_COMPLETE = "gameComplete";
};

/*
 * Type strings for the results model's updates; ResultsModel stamps RESULTS_DATA and NEXT_SCENE on
 * the objects it dispatches.
 */
#pragma once

#include "framework/events/OrvaneEvent.h"

class ResultsModelEvent : public OrvaneEvent {
public:
    static constexpr const char* UPDATE = "update";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* NEXT_SCENE = "nextScene";
    static constexpr const char* RESULTS_DATA = "resultsResults";
};

#pragma once

#include <string>

#include "framework/core/OrvaneVO.h"

// One progression report. The tracker leaves `type` empty; the game model
// names it when relaying, and the report's own kind stays in progressType.
class ProgressionTrackerVO : public OrvaneVO {
public:
    std::string progressType;
    int streakCount = 0;
    int streakLevel = 0;
    int coherenceLevel = 0;
};

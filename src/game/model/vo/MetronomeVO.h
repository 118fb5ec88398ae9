#pragma once

#include "framework/core/OrvaneVO.h"

// One tick of the beat clock.
class MetronomeVO : public OrvaneVO {
public:
    MetronomeVO() = default;
    MetronomeVO(int count, double tempo) : eighthNoteCount(count), bpm(tempo) {}
    // Negative during the count-in; tick 0 is the one on which the music starts.
    int eighthNoteCount = 0;
    double bpm = 0;
};

using MetronomeVOPtr = std::shared_ptr<MetronomeVO>;

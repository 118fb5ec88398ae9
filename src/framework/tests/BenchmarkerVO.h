#pragma once

#include "framework/core/OrvaneVO.h"

// The benchmark's result: how many images were on screen, on average, when
// the frame rate dropped.
class BenchmarkerVO : public OrvaneVO {
public:
    int avgTotalDisplayObjects = 0;
};

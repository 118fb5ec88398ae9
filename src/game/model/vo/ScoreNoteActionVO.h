#pragma once

#include <memory>
#include <string>

#include "framework/core/OrvaneVO.h"

// A score action's value (eye, torus and colour actions).
class ScoreNoteActionVO : public OrvaneVO {
public:
    ScoreNoteActionVO() = default;
    explicit ScoreNoteActionVO(std::string t) : OrvaneVO(std::move(t)) {}
    int mode = 0;
};

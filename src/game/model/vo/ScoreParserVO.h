#pragma once

#include "framework/core/OrvaneVO.h"
#include "game/model/vo/ScoreNoteVO.h"

// The score stepper's payload; a post-roll tick sends one without a type.
class ScoreParserVO : public OrvaneVO {
public:
    ScoreParserVO() = default;
    ScoreParserVO(std::string t, ScoreNoteVOPtr note)
        : OrvaneVO(std::move(t)), scoreNoteVO(std::move(note)) {}
    ScoreNoteVOPtr scoreNoteVO;
};

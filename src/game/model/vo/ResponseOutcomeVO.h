/*
 * Carries the judged note by shared pointer, so its response fields are read from the live object.
 */
#pragma once

#include <memory>
#include <string>

#include "framework/core/OrvaneVO.h"
#include "game/model/vo/NoteDropVO.h"

// A judged letter or invader.
class ResponseOutcomeVO : public OrvaneVO {
public:
    ResponseOutcomeVO() = default;
    explicit ResponseOutcomeVO(std::string t) : OrvaneVO(std::move(t)) {}
    NoteDropVOPtr noteDropVO;
};

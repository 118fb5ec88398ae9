/*
 * Pairs a shared falling note with a list of strings in one typed payload.
 */
#pragma once

#include <string>
#include <vector>

#include "framework/core/OrvaneVO.h"
#include "game/model/vo/NoteDropVO.h"

class NoteDropModelVO : public OrvaneVO {
public:
    NoteDropModelVO() = default;
    explicit NoteDropModelVO(std::string t) : OrvaneVO(std::move(t)) {}
    NoteDropVOPtr noteDropVO;
    std::vector<std::string> word;
};

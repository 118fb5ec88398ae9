/*
 * Carries a falling-note model record inside a typed event payload, by shared pointer, which is
 * null until set.
 */
#pragma once

#include <memory>
#include <string>

#include "framework/core/OrvaneVO.h"
#include "game/model/vo/NoteDropModelVO.h"

// A new falling letter, relayed.
class NoteDropModelUpdateVO : public OrvaneVO {
public:
    NoteDropModelUpdateVO() = default;
    explicit NoteDropModelUpdateVO(std::string t) : OrvaneVO(std::move(t)) {}
    std::shared_ptr<NoteDropModelVO> noteDropModelVO;
};

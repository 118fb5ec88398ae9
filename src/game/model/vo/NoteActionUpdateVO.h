#pragma once

#include <memory>
#include <string>

#include "framework/core/OrvaneVO.h"
#include "game/model/noteTypeActions/NoteActionVO.h"

// The action record of a judged note, relayed.
class NoteActionUpdateVO : public OrvaneVO {
public:
    NoteActionUpdateVO() = default;
    explicit NoteActionUpdateVO(std::string t) : OrvaneVO(std::move(t)) {}
    std::shared_ptr<NoteActionVO> noteActionVO;
};

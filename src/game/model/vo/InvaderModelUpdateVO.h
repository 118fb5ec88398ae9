#pragma once

#include <memory>
#include <string>

#include "framework/core/OrvaneVO.h"
#include "game/model/invaderModel/InvaderModelVO.h"

// An invader report, relayed; the report keeps its own kind ("newInvader" or
// "invaderSucceeds") in its type.
class InvaderModelUpdateVO : public OrvaneVO {
public:
    InvaderModelUpdateVO() = default;
    explicit InvaderModelUpdateVO(std::string t) : OrvaneVO(std::move(t)) {}
    std::shared_ptr<InvaderModelVO> invaderModelVO;
};

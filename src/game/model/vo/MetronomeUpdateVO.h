/*
 * Carries a metronome tick inside a typed event payload; the pointer starts out null.
 */
#pragma once

#include <memory>
#include <string>

#include "framework/core/OrvaneVO.h"
#include "game/model/vo/MetronomeVO.h"

// One beat tick, relayed.
class MetronomeUpdateVO : public OrvaneVO {
public:
    MetronomeUpdateVO() = default;
    explicit MetronomeUpdateVO(std::string t) : OrvaneVO(std::move(t)) {}
    MetronomeVOPtr metronomeVO;
};

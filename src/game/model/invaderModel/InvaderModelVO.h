/*
 * Pairs a list of invaders with the event name that says what happened to them; the list stays
 * empty when a step made no invader.
 */
#pragma once

#include <vector>

#include "framework/core/OrvaneVO.h"
#include "game/model/invaderModel/InvaderVO.h"

class InvaderModelVO : public OrvaneVO {
public:
    InvaderModelVO() = default;
    explicit InvaderModelVO(std::string t) : OrvaneVO(std::move(t)) {}
    std::vector<InvaderVOPtr> invaderVect;
};

class InvaderModelEvent {
public:
    static constexpr const char* UPDATE = "update";
    static constexpr const char* NEW_INVADER = "newInvader";
    static constexpr const char* INVADER_SUCCEEDS = "invaderSucceeds";
    static constexpr const char* INVADER_THWARTED = "invaderThwarted";
};

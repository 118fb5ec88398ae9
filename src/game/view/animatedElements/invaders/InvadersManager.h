#pragma once

#include <memory>
#include <vector>

#include "game/model/invaderModel/InvaderVO.h"
#include "game/model/vo/NoteDropVO.h"
#include "platform/display/DisplayObjectContainer.h"

// The invaders' layer. Each "newInvader" notice becomes one group of figures in
// the active layer, in arrival order; settling moves the oldest group to the
// leaving layer above, where each figure plays its exit and is then taken down.
class InvadersManager : public platform::Sprite {
public:
    InvadersManager();

    void createInvaders(const std::vector<InvaderVOPtr>& invadersVect);
    // The oldest active group leaves: stopped when the note was answered
    // correctly, getting through otherwise. Without an active group, nothing.
    void removeInvaders(const NoteDropVOPtr& noteDropVO);

    const std::shared_ptr<platform::Sprite>& activeLayer() const { return _activeLayer; }
    const std::shared_ptr<platform::Sprite>& leavingLayer() const { return _leavingLayer; }

private:
    std::shared_ptr<platform::Sprite> _activeLayer;
    std::shared_ptr<platform::Sprite> _leavingLayer;
};

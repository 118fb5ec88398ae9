#pragma once

#include <memory>

#include "game/model/gardenModel/FlowerVO.h"
#include "game/model/vo/NoteDropVO.h"

// An invader note: answered with the space bar, it flies from a point off the
// stage at one of the level's flowers. It ages by frame time, not by beats.
class InvaderVO : public NoteDropVO {
public:
    InvaderVO(double targetTimeToDestination, double activeWindow)
        : NoteDropVO(targetTimeToDestination, activeWindow) {}

    int startX = 0;
    int startY = 0;
    // Where the targeted flower will stand when the invader arrives.
    int targetX = 0;
    int targetY = 0;
    FlowerVOPtr targetFlowerVO;
};

class BirdVO : public InvaderVO {
public:
    using InvaderVO::InvaderVO;
};

using InvaderVOPtr = std::shared_ptr<InvaderVO>;

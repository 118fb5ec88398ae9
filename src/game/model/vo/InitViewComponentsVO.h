/*
 * Bundles the level number with shared pointers to environment and flower records, so whoever
 * receives it works on the same objects as the sender.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/OrvaneVO.h"
#include "game/model/gardenModel/FlowerVO.h"
#include "game/model/noteTypeActions/NoteActionVO.h"

// What the game view needs to set itself up.
class InitViewComponentsVO : public OrvaneVO {
public:
    InitViewComponentsVO() = default;
    explicit InitViewComponentsVO(std::string t) : OrvaneVO(std::move(t)) {}
    int level = 0;
    std::vector<std::shared_ptr<NoteActionVO>> environmentVOs;
    std::vector<FlowerVOPtr> flowerVOs;
};

#pragma once

#include "framework/core/OrvaneVO.h"
#include "framework/core/OrvaneView.h"

// The level selector's view until its gallery of level tiles exists: the
// screen's backdrop and a caption. A tap or Enter chooses level 1, the keys 1
// to 8 that level; the choice leaves as a bubbling "update" of type
// "levelSelected" with a LevelChosenVO.
class LevelSelectorView : public OrvaneView {
public:
    static constexpr std::uint32_t BACKGROUND_COLOR = 0x9FEECA;
    static constexpr const char* CAPTION = "Levels";
    static constexpr const char* LEVEL_SELECTED = "levelSelected";

    void init() override;

private:
    void choose(int level);
};

class LevelChosenVO : public OrvaneVO {
public:
    using OrvaneVO::OrvaneVO;
    int level = 1;
};

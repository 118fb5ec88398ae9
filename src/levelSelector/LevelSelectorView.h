#pragma once

#include "framework/core/OrvaneView.h"

// The level selector's view until its gallery of level tiles exists: the
// screen's backdrop and a caption.
class LevelSelectorView : public OrvaneView {
public:
    static constexpr std::uint32_t BACKGROUND_COLOR = 0x9FEECA;
    static constexpr const char* CAPTION = "Levels";

    void init() override;
};

#pragma once

#include "framework/core/OrvaneModel.h"

// The level selector scene's model. It has no screen yet.
class LevelSelectorModel : public OrvaneModel {
public:
    void init() override { transitionIn(); }
};

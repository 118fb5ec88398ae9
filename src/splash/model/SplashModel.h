#pragma once

#include "framework/core/OrvaneModel.h"

// The splash screen's model: the first scene of every launch. It has nothing
// to announce yet.
class SplashModel : public OrvaneModel {
public:
    void init() override;
};

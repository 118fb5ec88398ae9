#pragma once

#include "framework/core/OrvaneView.h"

// The splash screen's view. For now it draws only its backdrop colour.
class SplashView : public OrvaneView {
public:
    void init() override;
};

#pragma once

#include "framework/ui/Alerter.h"

// The game's alert layer: a message shows as its text alone, without the
// overlay or the panel ("Loading..." over the black curtain between scenes).
class QuorvaleAlerter : public Alerter {
protected:
    void showMessage() override;
};

#pragma once

#include "framework/ui/Alerter.h"

// The game's alert layer: a message alert shows its text alone, with no
// dimming and no panel, so "Loading..." sits over the black curtain.
class QuorvaleAlerter : public Alerter {
protected:
    void showMessage() override;
};

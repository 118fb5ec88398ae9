#pragma once

#include "platform/ui/Theme.h"

// The game's one look for the UI kit: DejaVu Sans in the palette's dark navy
// and cream, soft rounded cream buttons, sizes chosen for the 512 by 384 design
// stage. The root creates it once and makes it the current theme.
class QuorvaleTheme : public platform::Theme {
public:
    QuorvaleTheme();

private:
    void initLabels();
    void initButtons();
};

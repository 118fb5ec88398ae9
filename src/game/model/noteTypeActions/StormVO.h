#pragma once

#include <string>

#include "game/model/noteTypeActions/NoteActionVO.h"

// The storm a wrongly answered distractor brings. Never stored: it does not
// enter a flower's lifecycle.
class StormVO : public NoteActionVO {
public:
    int powerUpLevel = 0;
    std::string pexStormParticleClass;
    std::string pngStormParticleClass;
    double tweenTimeIn = 0;
    double tweenTimeOut = 0;
    double vignetteAlpha = 0;

    // Only level 1 exists; any other level gives a record with its note type alone.
    static std::shared_ptr<StormVO> build(int level);
};

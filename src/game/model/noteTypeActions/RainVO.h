#pragma once

#include "game/model/noteTypeActions/NoteActionVO.h"

class RainVO : public NoteActionVO {
public:
    static constexpr const char* CLASS_NAME = "com.quorvale.game.model.noteTypeActions::RainVO";
    void persist(platform::StoredFields& fields) override;

    // The rain of an upgrade level, 1 to 5; any other level gives a record with
    // its note type alone.
    static std::shared_ptr<RainVO> build(int level);

    int powerUpLevel = 0;
    int numClouds = 0;
    double cloudScaleMultiplier = 0;
    int rainDropsPerSec = 0;
    double tweenTimeIn = 0;
    double tweenTimeOut = 0;
    double vignetteAlpha = 0;
};

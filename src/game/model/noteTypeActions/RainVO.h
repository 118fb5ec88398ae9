#pragma once

#include "game/model/noteTypeActions/NoteActionVO.h"

class RainVO : public NoteActionVO {
  public:
    static constexpr const char* CLASS_NAME = "com.quorvale.game.model.noteTypeActions::RainVO";
    void persist(platform::StoredFields& fields) override;

    int powerUpLevel = 0;
    int numClouds = 0;
    double cloudScaleMultiplier = 0;
    int rainDropsPerSec = 0;
    double tweenTimeIn = 0;
    double tweenTimeOut = 0;
    double vignetteAlpha = 0;
};

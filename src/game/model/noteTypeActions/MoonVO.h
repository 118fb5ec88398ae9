#pragma once

#include <string>

#include "game/model/noteTypeActions/NoteActionVO.h"

// The moon's weather at one upgrade level; the particle fields name the embedded effect ("stars").
class MoonVO : public NoteActionVO {
  public:
    static constexpr const char* CLASS_NAME = "com.quorvale.game.model.noteTypeActions::MoonVO";
    void persist(platform::StoredFields& fields) override;

    int powerUpLevel = 0;
    std::string pexParticleClass;
    std::string pngParticleClass;
    double tweenTimeIn = 0;
    double tweenTimeOut = 0;
    double vignetteAlpha = 0;
};

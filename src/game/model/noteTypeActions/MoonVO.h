#pragma once

#include <string>

#include "game/model/noteTypeActions/NoteActionVO.h"

// The moon's weather at one upgrade level; the particle fields name the embedded effect ("stars").
class MoonVO : public NoteActionVO {
public:
    static constexpr const char* CLASS_NAME = "com.quorvale.game.model.noteTypeActions::MoonVO";
    void persist(platform::StoredFields& fields) override;

    // The moon of an upgrade level, 1 to 5; any other level gives a record with
    // its note type alone.
    static std::shared_ptr<MoonVO> build(int level);

    int powerUpLevel = 0;
    std::string pexParticleClass;
    std::string pngParticleClass;
    double tweenTimeIn = 0;
    double tweenTimeOut = 0;
    double vignetteAlpha = 0;
};

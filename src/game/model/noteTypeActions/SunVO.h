#pragma once

#include <string>
#include <vector>

#include "game/model/noteTypeActions/NoteActionVO.h"

// The sun's weather at one upgrade level. The particle fields name the embedded
// particle effect (definition and picture share the name, e.g. "sunSparks").
class SunVO : public NoteActionVO {
public:
    static constexpr const char* CLASS_NAME = "com.quorvale.game.model.noteTypeActions::SunVO";
    void persist(platform::StoredFields& fields) override;

    // The sun of an upgrade level, 1 to 5; any other level gives a record with
    // its note type alone.
    static std::shared_ptr<SunVO> build(int level);

    int powerUpLevel = 0;
    std::string pexParticleClass;
    std::string pngParticleClass;
    std::string pexParticleClass2;
    std::string pngParticleClass2;
    int psMaxNumParticles = 0;
    double tweenTimeIn = 0;
    double tweenTimeOut = 0;
    int radius = 0;
    int startX = 0;
    int startY = 0;
    int endX = 0;
    int endY = 0;
    int numBeams = 0;
    std::vector<int> colorsArray;
    double vignetteAlpha = 0;
    int lineThickness = 0;
    int lineColor = 0;
};

/*
 * Builds the storm's record, which has a single strength: level 1 fills in the tween times,
 * vignette and particle names, and another level leaves them at their defaults.
 */
#include "game/model/noteTypeActions/StormVO.h"

#include "game/model/levelData/NoteType.h"
#include "game/model/noteTypeActions/NoteActionModel.h"

std::shared_ptr<StormVO> StormVO::build(int level) {
    auto vo = std::make_shared<StormVO>();
    vo->noteType = NoteType::STORM;
    if (level != 1) return vo;
    vo->powerUpLevel = 1;
    vo->tweenTimeIn = 0.75;
    vo->tweenTimeOut = 0.25;
    vo->vignetteAlpha = 1;
    vo->pexStormParticleClass = NoteActionModel::NorthernLightsPEX;
    vo->pngStormParticleClass = NoteActionModel::NortherLightsPNG;
    return vo;
}

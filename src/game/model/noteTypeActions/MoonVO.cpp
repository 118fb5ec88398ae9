/*
 * Builds the moon's record for an upgrade level and stores it: the tween-in time varies with the
 * level, the other effect values are the same for all five.
 */
#include "game/model/noteTypeActions/MoonVO.h"

#include "game/model/levelData/NoteType.h"
#include "game/model/noteTypeActions/NoteActionModel.h"

void MoonVO::persist(platform::StoredFields& f) {
    NoteActionVO::persist(f);
    f.field("powerUpLevel", powerUpLevel);
    f.field("pexParticleClass", pexParticleClass);
    f.field("pngParticleClass", pngParticleClass);
    f.field("tweenTimeIn", tweenTimeIn);
    f.field("tweenTimeOut", tweenTimeOut);
    f.field("vignetteAlpha", vignetteAlpha);
}

std::shared_ptr<MoonVO> MoonVO::build(int level) {
    static constexpr double kTweenTimeIn[] = {1, 1, 1.25, 1.5, 2};
    auto vo = std::make_shared<MoonVO>();
    vo->noteType = NoteType::MOON;
    // Returning here keeps level - 1 inside the five-entry table: level 4 reads index 3 and gets
    // 1.5, while level 0 would read before its start.
    if (level < 1 || level > 5) return vo;
    vo->powerUpLevel = level;
    vo->tweenTimeIn = kTweenTimeIn[level - 1];
    vo->tweenTimeOut = 0.25;
    vo->vignetteAlpha = 1;
    vo->pexParticleClass = NoteActionModel::StarsPEX;
    vo->pngParticleClass = NoteActionModel::StarsPNG;
    return vo;
}

/*
 * Builds the rain's record from a table with one row per upgrade level, and stores its fields
 * after those of the base record.
 */
#include "game/model/noteTypeActions/RainVO.h"

#include "game/model/levelData/NoteType.h"

void RainVO::persist(platform::StoredFields& f) {
    NoteActionVO::persist(f);
    f.field("powerUpLevel", powerUpLevel);
    f.field("numClouds", numClouds);
    f.field("cloudScaleMultiplier", cloudScaleMultiplier);
    f.field("rainDropsPerSec", rainDropsPerSec);
    f.field("tweenTimeIn", tweenTimeIn);
    f.field("tweenTimeOut", tweenTimeOut);
    f.field("vignetteAlpha", vignetteAlpha);
}

std::shared_ptr<RainVO> RainVO::build(int level) {
    struct Row {
        int clouds;
        int drops;
        double scale;
        double vignette;
    };
    // Columns follow Row's order: clouds, drops, scale, vignette. Level 3 reads index 2: 8 clouds,
    // 8 drops per second, scale 1.5, vignette 0.5. A new level needs a row here and a wider range
    // check below.
    static constexpr Row kRows[] = {
        {4, 4, 1, 0.4}, {6, 6, 1.2, 0.45}, {8, 8, 1.5, 0.5}, {12, 12, 2, 0.65}, {15, 15, 3, 0.8},
    };
    auto vo = std::make_shared<RainVO>();
    vo->noteType = NoteType::RAIN;
    if (level < 1 || level > 5) return vo;
    const Row& row = kRows[level - 1];
    vo->powerUpLevel = level;
    vo->numClouds = row.clouds;
    vo->rainDropsPerSec = row.drops;
    vo->cloudScaleMultiplier = row.scale;
    vo->vignetteAlpha = row.vignette;
    vo->tweenTimeIn = 2;
    vo->tweenTimeOut = 0.25;
    return vo;
}

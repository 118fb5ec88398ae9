#include "game/model/noteTypeActions/RainVO.h"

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

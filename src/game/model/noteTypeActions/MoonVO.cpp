#include "game/model/noteTypeActions/MoonVO.h"

void MoonVO::persist(platform::StoredFields& f) {
    NoteActionVO::persist(f);
    f.field("powerUpLevel", powerUpLevel);
    f.field("pexParticleClass", pexParticleClass);
    f.field("pngParticleClass", pngParticleClass);
    f.field("tweenTimeIn", tweenTimeIn);
    f.field("tweenTimeOut", tweenTimeOut);
    f.field("vignetteAlpha", vignetteAlpha);
}

#include "game/model/noteTypeActions/SunVO.h"

void SunVO::persist(platform::StoredFields& f) {
    NoteActionVO::persist(f);
    f.field("powerUpLevel", powerUpLevel);
    f.field("pexParticleClass", pexParticleClass);
    f.field("pngParticleClass", pngParticleClass);
    f.field("pexParticleClass2", pexParticleClass2);
    f.field("pngParticleClass2", pngParticleClass2);
    f.field("psMaxNumParticles", psMaxNumParticles);
    f.field("tweenTimeIn", tweenTimeIn);
    f.field("tweenTimeOut", tweenTimeOut);
    f.field("radius", radius);
    f.field("startX", startX);
    f.field("startY", startY);
    f.field("endX", endX);
    f.field("endY", endY);
    f.field("numBeams", numBeams);
    f.field("colorsArray", colorsArray);
    f.field("vignetteAlpha", vignetteAlpha);
    f.field("lineThickness", lineThickness);
    f.field("lineColor", lineColor);
}

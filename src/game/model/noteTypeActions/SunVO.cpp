/*
 * Fills a sun record for one level and lists its fields for storage. A level from 1 to 5 picks a
 * row of constants, which is combined with the stage size, centre and scale factor read at that
 * moment, so the same level can give different radii and positions on different screens. The
 * finished record carries plain values and keeps no link to the table.
 */
#include "game/model/noteTypeActions/SunVO.h"

#include "framework/utils/ImageUtils.h"
#include "game/model/levelData/NoteType.h"
#include "game/model/noteTypeActions/NoteActionModel.h"

// The base class lists its own fields first. Each name is a literal apart from the member, so
// renaming a member does not change the stored name.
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

std::shared_ptr<SunVO> SunVO::build(int level) {
    struct Row {
        int particles;
        double heightDivisor;
        int beams;
        int color0;
        double vignette;
        int thickness;
        int lineColor;
    };
    // Row 0 is level 1. The rows must stay in step with the range check in build().
    static constexpr Row kRows[] = {
        {10, 2.3, 16, 0xEEBF1B, 0.35, 1, 0xCDA768}, {20, 2.2, 24, 0xEEBF1B, 0.4, 2, 0xCDA768},
        {30, 2.1, 36, 0xDC0001, 0.45, 3, 0xCDA768}, {50, 1.8, 48, 0xDC0001, 0.5, 4, 0xCDA768},
        {100, 1.5, 64, 0xDC0001, 1, 8, 0xE4DEC0},
    };
    auto vo = std::make_shared<SunVO>();
    vo->noteType = NoteType::SUN;
    // Guards the table index; powerUpLevel stays 0 on this path.
    if (level < 1 || level > 5) return vo;
    const Row& row = kRows[level - 1];
    int H = ImageUtils::appHeight();
    int cx = ImageUtils::centerStageX();
    int cy = ImageUtils::centerStageY();
    int f = ImageUtils::scaleFactor();
    vo->powerUpLevel = level;
    vo->psMaxNumParticles = row.particles;
    // The fraction is cut: a height of 768 at level 1 gives 768 / 2.3 = 333.9, so 333.
    vo->radius = static_cast<int>(H / row.heightDivisor);
    vo->numBeams = row.beams;
    vo->colorsArray = {row.color0, 0xCDA768};
    vo->vignetteAlpha = row.vignette;
    vo->lineThickness = row.thickness;
    vo->lineColor = row.lineColor;
    vo->tweenTimeIn = 1;
    vo->tweenTimeOut = 0.25;
    // The cast keeps the half pixel until the end: cx 512, radius 333 and f 2 give 512 - 166.5 =
    // 345.5, stored as 345, where whole-number division would give 346.
    vo->startX = static_cast<int>(cx - static_cast<double>(vo->radius) / f);
    vo->startY = H + vo->radius;
    vo->endX = cx;
    vo->endY = cy;
    vo->pexParticleClass = NoteActionModel::SunSparksPEX;
    vo->pngParticleClass = NoteActionModel::SunSparksPNG;
    vo->pexParticleClass2 = NoteActionModel::RingBlastPEX;
    vo->pngParticleClass2 = NoteActionModel::RingBlastPNG;
    return vo;
}

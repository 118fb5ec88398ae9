/*
 * Lists a flower's stored fields and works out its price in whole numbers from its petals, upgrade
 * levels and accuracy.
 */
#include "game/model/gardenModel/FlowerVO.h"

#include "game/model/noteTypeActions/NoteActionVO.h"
#include "store/model/StoreModelConsts.h"

// Each string is the key its member is stored under, so changing one would no longer match flowers
// already saved.
void FlowerVO::persist(platform::StoredFields& f) {
    f.field("numPetals", numPetals);
    f.field("numPistols", numPistols);
    f.field("numStamen", numStamen);
    f.field("receptacleVO", receptacleVO);
    f.field("petalVO", petalVO);
    f.field("stamenVO", stamenVO);
    f.field("pistilVO", pistilVO);
    f.field("orbitHeight", orbitHeight);
    f.field("orbitWidth", orbitWidth);
    f.field("speedMultiplier", speedMultiplier);
    f.field("lineThickness", lineThickness);
    f.field("lineThicknessVariationPercentage", lineThicknessVariationPercentage);
    f.field("lineThicknessVariationOffsetRads", lineThicknessVariationOffsetRads);
    f.field("seedLevel", seedLevel);
    f.field("sunLevel", sunLevel);
    f.field("rainLevel", rainLevel);
    f.field("moonLevel", moonLevel);
    f.field("accuracy", accuracy);
    f.field("lifecycle", lifecycle);
}

int FlowerVO::value() const {
    constexpr int L = StoreModelConsts::UPGRADE_LIMIT;
    // Whole division makes this a switch: while levels stay within L, one level short gives (4L -
    // 1) / 4L = 0, and all four full give 1.
    int bonus = (seedLevel + sunLevel + rainLevel + moonLevel) / (4 * L);
    int height = petalVO ? petalVO->height : 0;
    // Multiplying before dividing keeps partial seed levels from rounding to 0. With 5 petals of
    // height 60 and a full seed level the base is 300; all upgrades full and accuracy 90 make 390.
    // Without a petal record the base is 0.
    int base = numPetals * height * seedLevel / L;
    return base + bonus * accuracy;
}

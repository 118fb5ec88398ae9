/*
 * Lists the seed's stored fields: the base ones, then flowerVO.
 */
#include "game/model/noteTypeActions/SeedVO.h"

void SeedVO::persist(platform::StoredFields& f) {
    NoteActionVO::persist(f);
    f.field("flowerVO", flowerVO);
}

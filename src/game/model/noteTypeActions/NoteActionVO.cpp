/*
 * Registers the base record class once, on the first construction of it or a derived record, and
 * lists the shared stored fields.
 */
#include "game/model/noteTypeActions/NoteActionVO.h"

#include "platform/storage/StoredClassRegistry.h"

NoteActionVO::NoteActionVO() {
    static const bool registered =
        (platform::StoredClassRegistry::registerClass<NoteActionVO>(CLASS_NAME), true);
    (void)registered;
}

// Overrides in derived records call this before listing their own fields.
void NoteActionVO::persist(platform::StoredFields& f) {
    f.field("type", type);
    f.field("noteType", noteType);
    f.field("flowerBendAmount", flowerBendAmount);
    f.field("flowerTweenTime", flowerTweenTime);
}

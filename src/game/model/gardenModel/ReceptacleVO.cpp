/*
 * Registers the receptacle class once, on first construction, and gives storage its radius and
 * colour under fixed names.
 */
#include "game/model/gardenModel/ReceptacleVO.h"

#include "platform/storage/StoredClassRegistry.h"

ReceptacleVO::ReceptacleVO() {
    static const bool registered =
        (platform::StoredClassRegistry::registerClass<ReceptacleVO>(CLASS_NAME), true);
    (void)registered;
}

void ReceptacleVO::persist(platform::StoredFields& f) {
    f.field("radius", radius);
    f.field("color", color);
}

/*
 * Registers the class under CLASS_NAME once, when the first GrowVO is constructed.
 */
#include "game/model/noteTypeActions/GrowVO.h"

#include "platform/storage/StoredClassRegistry.h"

GrowVO::GrowVO() {
    static const bool registered = (platform::StoredClassRegistry::registerClass<GrowVO>(CLASS_NAME), true);
    (void)registered;
}

/*
 * Registers the pistil class with the storage registry on construction and maps its members to
 * named stored fields.
 */
#include "game/model/gardenModel/PistilVO.h"

#include "platform/storage/StoredClassRegistry.h"

PistilVO::PistilVO() {
    // The comma expression runs registerClass first and then yields true, which lets a one-time
    // static initialiser carry the call.
    static const bool registered = (platform::StoredClassRegistry::registerClass<PistilVO>(CLASS_NAME), true);
    (void)registered;
}

// The keys are string literals, so renaming a member leaves its stored name as it was.
void PistilVO::persist(platform::StoredFields& f) {
    f.field("pistilLineThickness", pistilLineThickness);
    f.field("stylePolyNumSides", stylePolyNumSides);
    f.field("styleRotationRads", styleRotationRads);
    f.field("styleLineColor", styleLineColor);
    f.field("styleWidth", styleWidth);
    f.field("styleHeight", styleHeight);
    f.field("ovaryPolyNumSides", ovaryPolyNumSides);
    f.field("ovaryRotationRads", ovaryRotationRads);
    f.field("ovaryLineColor", ovaryLineColor);
    f.field("ovaryWidth", ovaryWidth);
    f.field("ovaryHeight", ovaryHeight);
    f.field("stigmaPolyNumSides", stigmaPolyNumSides);
    f.field("stigmaRotationRads", stigmaRotationRads);
    f.field("stigmaLineColor", stigmaLineColor);
    f.field("stigmaWidth", stigmaWidth);
    f.field("stigmaHeight", stigmaHeight);
}

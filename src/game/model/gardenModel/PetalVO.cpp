/*
 * Registers the petal class with the storage registry when a petal is constructed and passes its
 * fields to storage by name.
 */
#include "game/model/gardenModel/PetalVO.h"

#include "platform/storage/StoredClassRegistry.h"

PetalVO::PetalVO() {
    // A function-local static is initialised once, so later petals skip the registration; the
    // comma operator supplies the bool it needs.
    static const bool registered = (platform::StoredClassRegistry::registerClass<PetalVO>(CLASS_NAME), true);
    (void)registered;
}

void PetalVO::persist(platform::StoredFields& f) {
    f.field("lineThickness", lineThickness);
    f.field("lineColor", lineColor);
    f.field("polyRotationRadians", polyRotationRadians);
    f.field("polyNumSides", polyNumSides);
    f.field("height", height);
    f.field("width", width);
    f.field("color", color);
    f.field("baseX", baseX);
    f.field("baseY", baseY);
    f.field("numOctaves", numOctaves);
    f.field("fractal", fractal);
    f.field("channel", channel);
    f.field("contrast", contrast);
    f.field("brightness", brightness);
    f.field("blendMode", blendMode);
}

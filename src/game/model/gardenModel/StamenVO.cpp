/*
 * Passes the stamen's seven fields to storage by name; a stamen that nothing has filled passes its
 * zero defaults.
 */
#include "game/model/gardenModel/StamenVO.h"

void StamenVO::persist(platform::StoredFields& f) {
    f.field("stamenLineThickness", stamenLineThickness);
    f.field("filamentPolyNumSides", filamentPolyNumSides);
    f.field("filamentHeight", filamentHeight);
    f.field("filamentWidth", filamentWidth);
    f.field("antherPolyNumSides", antherPolyNumSides);
    f.field("antherHeight", antherHeight);
    f.field("antherWidth", antherWidth);
}

/*
 * Lists the level entry's five fields under the names they are stored by.
 */
#include "levelSelector/model/LevelHistoryVO.h"

void LevelHistoryVO::persist(platform::StoredFields& f) {
    f.field("level", level);
    f.field("accuracy", accuracy);
    f.field("flow", flow);
    f.field("isLocked", isLocked);
    f.field("visited", visited);
}

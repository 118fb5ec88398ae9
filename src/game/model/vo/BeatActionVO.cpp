/*
 * Maps JSON field names to members in a table built once, on the first call, and shared
 * afterwards.
 */
#include "game/model/vo/BeatActionVO.h"

const FieldTable<BeatActionVO>& BeatActionVO::declaredFields() {
    static const FieldTable<BeatActionVO> table = FieldTable<BeatActionVO>()
                                                      .field("action", &BeatActionVO::action)
                                                      .field("activeSamples", &BeatActionVO::activeSamples);
    return table;
}

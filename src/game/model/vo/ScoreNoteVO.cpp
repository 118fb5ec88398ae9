/*
 * Finds a step's last sample index, checking each JSON level first so malformed data yields -1
 * without throwing.
 */
#include "game/model/vo/ScoreNoteVO.h"

int ScoreNoteVO::lastSampleIndex() const {
    if (!activeSamples.is_array() || activeSamples.empty()) return -1;
    const nlohmann::json& last = activeSamples.back();
    if (!last.is_object()) return -1;
    auto it = last.find("index");
    if (it == last.end() || !it->is_number_integer()) return -1;
    return it->get<int>();
}

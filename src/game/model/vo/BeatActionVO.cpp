#include "game/model/vo/BeatActionVO.h"

BeatActionVO BeatActionVO::fromStep(const nlohmann::json& step) {
    BeatActionVO vo;
    if (!step.is_object()) return vo;
    if (auto it = step.find("action"); it != step.end() && it->is_string())
        vo.action = it->get<std::string>();
    if (auto it = step.find("activeSamples"); it != step.end() && it->is_array()) vo.activeSamples = *it;
    return vo;
}

#pragma once

#include <memory>
#include <string>

#include "framework/core/OrvaneVO.h"
#include "game/model/frequencyFerret/FrequencyFerretVO.h"

// A band over its threshold, relayed. One carrier serves the whole level.
class FrequencyUpdateVO : public OrvaneVO {
public:
    FrequencyUpdateVO() = default;
    explicit FrequencyUpdateVO(std::string t) : OrvaneVO(std::move(t)) {}
    std::shared_ptr<FrequencyFerretVO> frequencyFerretVO;
};

#pragma once

#include <memory>

#include "framework/core/OrvaneModel.h"
#include "game/model/vo/LevelResultsVO.h"

// The results scene's model: keeps the level's results.
class ResultsModel : public OrvaneModel {
public:
    explicit ResultsModel(LevelResultsVOPtr levelResultsVO) : _levelResultsVO(std::move(levelResultsVO)) {}

    void init() override { transitionIn(); }
    const LevelResultsVOPtr& levelResultsVO() const { return _levelResultsVO; }

private:
    LevelResultsVOPtr _levelResultsVO;
};

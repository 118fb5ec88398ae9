#pragma once

#include <iostream>
#include <memory>

#include "framework/core/OrvaneModel.h"
#include "game/model/vo/LevelResultsVO.h"

// The results scene's model: keeps the level's results.
class ResultsModel : public OrvaneModel {
public:
    explicit ResultsModel(LevelResultsVOPtr levelResultsVO) : _levelResultsVO(std::move(levelResultsVO)) {}

    void init() override {
        // One line the scripted runs read: what the level's results were.
        if (_levelResultsVO)
            std::cout << "Results: level " << _levelResultsVO->level << " accuracy "
                      << _levelResultsVO->accuracyPercentage << " streak " << _levelResultsVO->longestStreak
                      << " flow " << _levelResultsVO->flowScore << std::endl;
        transitionIn();
    }
    const LevelResultsVOPtr& levelResultsVO() const { return _levelResultsVO; }

private:
    LevelResultsVOPtr _levelResultsVO;
};

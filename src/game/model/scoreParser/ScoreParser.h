#pragma once

#include <deque>
#include <nlohmann/json.hpp>

#include "framework/core/OrvaneModel.h"
#include "game/model/scoreParser/NoteTypeEvaluator.h"
#include "game/model/vo/MetronomeVO.h"
#include "game/model/vo/ScoreNoteVO.h"

// Hands out one score step per beat tick and announces the score's start and
// end, all as "udpate" events carrying a ScoreParserVO:
// "action" (the step carries an action string; sent before the step is typed),
// "scoreBegin" (the step read on tick 0) or "newNote" (any other step), and
// after the last step one untyped payload per tick until the twelfth, which is
// "scoreComplete".
class ScoreParser : public OrvaneModel {
public:
    static constexpr int POST_ROLL_THRESH = 12;

    // `score` is LevelData::musicalScore(), already checked by LevelData::load.
    explicit ScoreParser(const nlohmann::json& score);

    void init() override {}
    void advanceBeat(const MetronomeVO& metronomeVO);

    NoteTypeEvaluator& noteTypeEvaluator() { return _noteTypeEvaluator; }
    std::size_t stepsRemaining() const { return _steps.size(); }

private:
    std::deque<ScoreNoteVOPtr> _steps;
    NoteTypeEvaluator _noteTypeEvaluator;
    int _postRollCount = 0;
};

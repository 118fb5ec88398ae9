#include "game/model/scoreParser/ScoreParser.h"

#include "game/model/scoreParser/ScoreParserEvent.h"
#include "game/model/vo/BeatActionVO.h"
#include "game/model/vo/ScoreParserVO.h"

ScoreParser::ScoreParser(const nlohmann::json& score) : _noteTypeEvaluator(NoteTypeEvaluator::DEFAULT_MODE) {
    if (!score.is_array()) return;
    int index = 0;
    for (const nlohmann::json& step : score) {
        BeatActionVO beat;
        ObjectUtils::serializeValueObject(step, beat);
        auto note = std::make_shared<ScoreNoteVO>();
        // The level data has checked the score, so these are a list and a string or null.
        if (beat.activeSamples.is_array()) note->activeSamples = std::move(beat.activeSamples);
        note->isNote = !note->activeSamples.empty();
        if (beat.action.is_string()) note->action = beat.action.get<std::string>();
        note->targetBeat = index++;
        _steps.push_back(std::move(note));
    }
}

void ScoreParser::advanceBeat(const MetronomeVO& metronomeVO) {
    // A listener may close the level and release this stepper between our dispatches.
    auto keepAlive = weak_from_this().lock();
    if (!_steps.empty()) {
        ScoreNoteVOPtr note = _steps.front();
        _steps.pop_front();
        const char* type =
            metronomeVO.eighthNoteCount == 0 ? ScoreParserEvent::SCORE_BEGIN : ScoreParserEvent::NEW_NOTE;
        if (note->action && !note->action->empty()) {
            // The action runs first: a collection switch applies to this step's own type.
            dispatchEventWith(ScoreParserEvent::UPDATE, true,
                              std::make_shared<ScoreParserVO>(ScoreParserEvent::ACTION, note));
        }
        note->noteType = _noteTypeEvaluator.getNoteType(*note, metronomeVO);
        dispatchEventWith(ScoreParserEvent::UPDATE, true, std::make_shared<ScoreParserVO>(type, note));
        return;
    }
    ++_postRollCount;
    auto vo = std::make_shared<ScoreParserVO>();
    if (_postRollCount == POST_ROLL_THRESH) vo->type = ScoreParserEvent::SCORE_COMPLETE;
    dispatchEventWith(ScoreParserEvent::UPDATE, true, vo);
}

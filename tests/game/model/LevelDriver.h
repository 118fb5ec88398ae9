/*
 * Every stage frame may make the metronome send a beat, and that one callback drives the rest: the
 * score is stepped first, then the falling letters, then the delayed actions. The models never
 * call each other here. Each reports through an event, and the handlers pass the outcome on: score
 * steps become letters, and letters that fall out go to the note type evaluator and the
 * progression tracker. Subscriptions are made in the constructor, so `start()` must come before
 * any frames, and completion drops them all.
 */
#pragma once

// Wires the beat clock, score stepper, falling letters and progression tracker
// together in the order the game model runs them within one tick, without any
// screen or sound, and records what happens as "tick:event" lines. Tests and the
// model benchmark drive a whole level with it.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "framework/events/EventManager.h"
#include "game/model/levelData/LevelData.h"
#include "game/model/levelData/TutorialData.h"
#include "game/model/metronome/Metronome.h"
#include "game/model/metronome/MetronomeEvent.h"
#include "game/model/noteDropModel/NoteDropModel.h"
#include "game/model/noteDropModel/NoteDropModelEvent.h"
#include "game/model/progressionTracker/ProgressionTracker.h"
#include "game/model/scoreParser/ScoreNoteActionParser.h"
#include "game/model/scoreParser/ScoreNoteActionType.h"
#include "game/model/scoreParser/ScoreParser.h"
#include "game/model/scoreParser/ScoreParserEvent.h"
#include "game/model/vo/NoteDropModelVO.h"
#include "game/model/vo/ProgressionTrackerVO.h"
#include "game/model/vo/ScoreParserVO.h"
#include "platform/display/Stage.h"

namespace modeltest {

class LevelDriver {
public:
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(512, 384);
    std::shared_ptr<LevelData> levelData;
    std::shared_ptr<Metronome> metronome;
    std::shared_ptr<ScoreParser> scoreParser;
    std::shared_ptr<NoteDropModel> noteDropModel;
    std::shared_ptr<ProgressionTracker> progressionTracker;

    // When false only `log` stays empty; `letters`, `ticks` and `complete` are still kept.
    bool record = true;
    std::vector<std::string> log;
    std::vector<NoteDropVOPtr> letters;  // every letter queued, in order
    // Count of the latest beat, used as the prefix of log lines. It stays 0 until the first beat,
    // so what the tracker reports during `start()` is logged under "0:".
    int tick = 0;
    // Beats heard, count-in included: a score of 120 steps runs from tick -10 to 121, which makes
    // 132.
    int ticks = 0;
    bool complete = false;

    explicit LevelDriver(std::shared_ptr<LevelData> level) : levelData(std::move(level)) {
        // `level` has already been moved from, so everything here reads `levelData`.
        metronome = std::make_shared<Metronome>(levelData->bpm(), stage);
        scoreParser = std::make_shared<ScoreParser>(levelData->musicalScore());
        noteDropModel = std::make_shared<NoteDropModel>(levelData);
        progressionTracker = std::make_shared<ProgressionTracker>(levelData->bpm());
        // The driver owns the models and the registry, so `this` outlives every subscription.
        _events.addEventListener(metronome.get(), MetronomeEvent::UPDATE,
                                 [this](platform::Event& e) { onTick(*e.dataAs<MetronomeVO>()); });
        _events.addEventListener(scoreParser.get(), ScoreParserEvent::UPDATE,
                                 [this](platform::Event& e) { onScoreParser(*e.dataAs<ScoreParserVO>()); });
        _events.addEventListener(noteDropModel.get(), NoteDropModelEvent::UPDATE,
                                 [this](platform::Event& e) { onNoteDrop(*e.dataAs<NoteDropModelVO>()); });
        _events.addEventListener(progressionTracker.get(), "update", [this](platform::Event& e) {
            auto vo = e.dataAs<ProgressionTrackerVO>();
            note(vo->progressType);
        });
    }

    void start() {
        metronome->start();
        progressionTracker->start();
        noteDropModel->start();
    }

    // Runs frames of `dt` until the level completes or `maxFrames` have passed.
    int runToEnd(double dt, int maxFrames = 1000000) {
        // The frame limit ends the loop when the clock is paused and `complete` can never become
        // true.
        int frames = 0;
        while (!complete && frames < maxFrames) {
            stage->advanceTime(dt);
            ++frames;
        }
        return frames;
    }

private:
    void note(const std::string& what) {
        if (record) log.push_back(std::to_string(tick) + ":" + what);
    }

    void onTick(const MetronomeVO& vo) {
        tick = vo.eighthNoteCount;
        ++ticks;
        scoreParser->advanceBeat(vo);
        // Must follow the score step. On tick 90 step 100 is read before step 88's letter is
        // judged, so a miss can influence only steps read on later ticks.
        noteDropModel->advanceBeat(vo);
        for (Delayed& d : _delayed) {
            // Entries are never erased; the equality test makes each one log once.
            if (++d.beatCount == 10) note(d.what);
        }
        note("metronomeUpdate");
    }

    void onScoreParser(const ScoreParserVO& vo) {
        if (vo.type == ScoreParserEvent::ACTION) {
            runActions(*vo.scoreNoteVO->action);
        } else if (vo.type == ScoreParserEvent::SCORE_BEGIN || vo.type == ScoreParserEvent::NEW_NOTE) {
            if (vo.type == ScoreParserEvent::SCORE_BEGIN) note("scoreBegin");
            // The score's beginning carries a step of its own, so its note is queued like any
            // other.
            noteDropModel->newNote(vo.scoreNoteVO);
        } else if (vo.type == ScoreParserEvent::SCORE_COMPLETE) {
            note("gameComplete");
            complete = true;
            // The controller closes the scene inside this very step.
            _events.removeAllListeners();
            // The beat in progress still finishes after this: tick 121 logs "gameComplete" and
            // then "metronomeUpdate".
            metronome->close();
        }
    }

    void runActions(const std::string& action) {
        for (const auto& [key, value] : ScoreNoteActionParser::getActionItems(action)) {
            if (key == ScoreNoteActionType::NOTE_TYPE_COLLECTION) {
                scoreParser->noteTypeEvaluator().setMode(value);
            } else if (key == ScoreNoteActionType::TUTORIAL) {
                // A step's action arrives before its note, so the letter is queued in time for
                // that same step.
                noteDropModel->queueTutorialLetter(value);
                note("queueTutorial " + std::to_string(value));
            } else if (key == ScoreNoteActionType::EYE) {
                note("eyeUpdate " + std::to_string(value));
            } else if (key == ScoreNoteActionType::TORUS) {
                // Counted for the first time on the tick that reads it, so it is logged nine ticks
                // later: read on tick -10, logged on tick -1.
                _delayed.push_back({"torusUpdate " + std::to_string(value), 0});
            } else if (key == ScoreNoteActionType::COLOR) {
                _delayed.push_back({"colorUpdate " + std::to_string(value), 0});
            } else {
                // An unknown key is reported and the remaining items still run.
                std::cerr << ScoreNoteActionType::notFoundMessage(key) << "\n";
            }
        }
    }

    void onNoteDrop(const NoteDropModelVO& vo) {
        if (vo.type == NoteDropModelEvent::ADD_NOTE) {
            letters.push_back(vo.noteDropVO);
            note("addNote " + vo.noteDropVO->letterText + " " + vo.noteDropVO->scoreNoteVO->noteType);
        } else if (vo.type == NoteDropModelEvent::REMOVE_NOTE) {
            // A non-answer: the chooser and the tracker hear of it.
            note(std::string("removeNote ") + (vo.noteDropVO->correctResponse ? "passed" : "missed") +
                 " step " + std::to_string(vo.noteDropVO->scoreNoteVO->targetBeat));
            scoreParser->noteTypeEvaluator().removeActiveSequenceNote(*vo.noteDropVO);
            // The tracker answers within this call, so its changes are logged right after the
            // "removeNote" line.
            progressionTracker->response(vo.noteDropVO->correctResponse,
                                         vo.noteDropVO->responseTimeAccuracy());
        }
    }

    struct Delayed {
        std::string what;
        int beatCount;
    };
    std::vector<Delayed> _delayed;
    // Declared last and so destroyed first, while the driver still holds the models it was given
    // as raw pointers.
    EventManager _events;
};

}  // namespace modeltest

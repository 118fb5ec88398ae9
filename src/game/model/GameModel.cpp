/*
 * Runs one level from loading to results, standing between the submodels it creates and whoever
 * listens to its updates. Each beat tick drives the score first, then the falling letters, then
 * the delayed actions. What the submodels announce comes back through handlers, and much of it
 * goes out again under a GameModelEvent type. Answers are judged against the current letter or
 * invader and end in the sequence evaluator, the progression tracker and an outcome update. A
 * tutorial letter can freeze the metronome and both tracks until it is answered. Since a dispatch
 * can close the level, the tick, the action loop and the tutorial steps test _closed again before
 * going on.
 */
#include "game/model/GameModel.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "assets/Assets.h"
#include "framework/utils/AudioUtils.h"
#include "game/model/GameModelEvent.h"
#include "game/model/frequencyFerret/FrequencyFerret.h"
#include "game/model/frequencyFerret/FrequencyRange.h"
#include "game/model/gardenModel/GardenModel.h"
#include "game/model/gardenModel/GardenModelEvent.h"
#include "game/model/invaderModel/InvaderModel.h"
#include "game/model/levelData/LevelData.h"
#include "game/model/levelData/NoteType.h"
#include "game/model/levelData/TutorialData.h"
#include "game/model/metronome/Metronome.h"
#include "game/model/noteDropModel/NoteDropModel.h"
#include "game/model/noteDropModel/NoteDropModelEvent.h"
#include "game/model/noteTypeActions/NoteActionModel.h"
#include "game/model/progressionTracker/ProgressionTracker.h"
#include "game/model/scoreParser/ScoreNoteActionParser.h"
#include "game/model/scoreParser/ScoreNoteActionType.h"
#include "game/model/scoreParser/ScoreParser.h"
#include "game/model/scoreParser/ScoreParserEvent.h"
#include "game/model/tutorial/TutorialModeVO.h"
#include "game/model/vo/FrequencyUpdateVO.h"
#include "game/model/vo/GardenModelUpdateVO.h"
#include "game/model/vo/InitViewComponentsVO.h"
#include "game/model/vo/InvaderModelUpdateVO.h"
#include "game/model/vo/LevelResultsVO.h"
#include "game/model/vo/MetronomeUpdateVO.h"
#include "game/model/vo/NoteActionUpdateVO.h"
#include "game/model/vo/NoteDropModelUpdateVO.h"
#include "game/model/vo/ProgressionTrackerVO.h"
#include "game/model/vo/ResponseOutcomeVO.h"
#include "game/model/vo/ScoreParserVO.h"
#include "levelSelector/controller/LevelSelectorController.h"
#include "levelSelector/model/LevelSelectorModel.h"
#include "platform/events/Event.h"
#include "results/controller/ResultsController.h"
#include "results/model/ResultsModel.h"

namespace {
// Both tracks start this many milliseconds into their sound, so startTracks() uses the same value
// as its anchor. With an anchor of 0, musicTime() would run 0.3 seconds ahead of the metronome.
constexpr double kTrackStartMs = 300;
// An action queued during the score step is already counted by the loop of that same tick, so with
// 10 it goes out nine ticks later.
constexpr int kDelayedActionBeats = 10;
}  // namespace

// Stores its arguments and builds nothing: weak_from_this(), which init() relies on, yields
// nothing until a shared_ptr owns the object.
GameModel::GameModel(int level, std::weak_ptr<platform::EventDispatcher> stage,
                     std::shared_ptr<platform::EventDispatcher> nativeStage, int stageWidth,
                     std::function<bool()> musicKeepsTime)
    : _level(level),
      _stage(std::move(stage)),
      _nativeStage(std::move(nativeStage)),
      _stageWidth(stageWidth),
      _musicKeepsTime(std::move(musicKeepsTime)) {}

GameModel::~GameModel() = default;

platform::Listener GameModel::handler(void (GameModel::*method)(platform::Event&)) {
    // The subscription belongs to our event manager. While the handler runs it
    // holds the model: a handler may close the level, and the root then drops
    // the last other reference to this model.
    return [this, method](platform::Event& e) {
        // Locked for each call instead of captured: a shared_ptr inside the closure would make the
        // model own itself through its event manager, and it would not be freed.
        auto keepAlive = weak_from_this().lock();
        (this->*method)(e);
    };
}

// Call it once a shared_ptr holds the model. A refused level returns before _levelData is set, and
// that null pointer is what later turns queueForStart(), startGame(), the answers and the results
// step of close() into no-ops.
void GameModel::init() {
    auto score = _scoreOverride ? _scoreOverride : Assets::MANAGER.getObject(LevelData::scoreName(_level));
    LevelDataLoadResult loaded = LevelData::load(_level, score);
    if (!loaded.ok()) {
        refuseLevel(loaded.error);
        return;
    }
    _levelData = loaded.levelData;
    int bpm = _levelData->bpm();
    _metronome = std::make_shared<Metronome>(bpm, _stage);
    std::weak_ptr<platform::EventDispatcher> weak = weak_from_this();
    // The metronome belongs to the model, so the callback holds the model weakly to avoid a cycle.
    // An empty result tells the metronome that there is no music time to follow at the moment.
    _metronome->followMusic([weak]() -> std::optional<double> {
        auto self = weak.lock();
        return self ? static_cast<GameModel*>(self.get())->musicTime() : std::nullopt;
    });
    _scoreParser = std::make_shared<ScoreParser>(_levelData->musicalScore());
    _noteDropModel = std::make_shared<NoteDropModel>(_levelData);
    _progressionTracker = std::make_shared<ProgressionTracker>(bpm);
    _gardenModel = std::make_shared<GardenModel>(_stage, _stageWidth);
    _noteActionModel = std::make_shared<NoteActionModel>(_gardenModel);
    _invaderModel = std::make_shared<InvaderModel>(bpm, _stage);
    _frequencyFerret = std::make_shared<FrequencyFerret>(_nativeStage);
    _backingChannel = std::make_shared<platform::SoundChannel>();
    _backingVolume = 1;
    _melodyChannel = std::make_shared<platform::SoundChannel>();
    // The melody runs silently beside the backing track until a correct response turns it up. Both
    // tracks therefore stay in step, and a change of volume is enough to bring the melody in or
    // out.
    _melodyVolume = 0;
    _frequencyUpdateVO = std::make_shared<FrequencyUpdateVO>();

    // Done before the submodels are first put to work below, so that an update sent during those
    // calls finds its handler.
    subscribe();
    _frequencyFerret->hearken(FrequencyRange::LOW, LOW_THRESHOLD, FrequencyBand::LOW);
    _frequencyFerret->hearken(FrequencyRange::ULTRA_HIGH, ULTRA_HIGH_THRESHOLD, FrequencyBand::ULTRA_HIGH);

    auto view = std::make_shared<InitViewComponentsVO>(GameModelEvent::INIT_VIEW_COMPONENTS);
    view->level = _level;
    view->environmentVOs = _noteActionModel->createEnvironments(_level);
    view->flowerVOs = _gardenModel->generateFlowerVOVect(_level);
    dispatchUpdate(view);

    transitionIn();
}

void GameModel::refuseLevel(const std::string& fault) {
    // Nothing of this level runs or is stored: the player is told and taken back
    // to the level selector.
    auto alert = std::make_shared<OrvaneAlertVO>();
    alert->type = GameModelEvent::ALERT;
    alert->alertType = "button";
    alert->message = "Level " + std::to_string(_level) + " cannot be played: " + fault;
    alert->buttonText = "Back";
    std::weak_ptr<platform::EventDispatcher> weak = weak_from_this();
    // The alert keeps this callback for as long as it is shown, so the model is held weakly and a
    // late press does nothing once it is gone.
    alert->callback = [weak](const std::vector<std::any>&) {
        auto self = std::static_pointer_cast<GameModel>(weak.lock());
        if (!self) return;
        auto next = std::make_shared<OrvaneNextSceneVO>();
        next->type = GameModelEvent::NEXT_SCENE;
        next->controller = std::make_shared<LevelSelectorController>();
        next->model = std::make_shared<LevelSelectorModel>();
        self->dispatchUpdate(next);
    };
    dispatchUpdate(alert);
    transitionIn();
}

// The listeners hang on the submodel objects themselves. init() must have created them all first,
// and a submodel replaced later would need subscribing again.
void GameModel::subscribe() {
    auto& em = *_eventManager;
    em.addEventListener(_metronome.get(), "update", handler(&GameModel::onMetronomeUpdate));
    em.addEventListener(_scoreParser.get(), ScoreParserEvent::UPDATE,
                        handler(&GameModel::onScoreParserUpdate));
    em.addEventListener(_noteDropModel.get(), "update", handler(&GameModel::onNoteDropModelUpdate));
    em.addEventListener(_progressionTracker.get(), "update", handler(&GameModel::onProgressionTrackerUpdate));
    em.addEventListener(_gardenModel.get(), GardenModelEvent::UPDATE,
                        handler(&GameModel::onGardenModelUpdate));
    em.addEventListener(_frequencyFerret.get(), FrequencyFerretEvent::UPDATE,
                        handler(&GameModel::onFrequencyFerretUpdate));
    em.addEventListener(_noteActionModel.get(), "update", handler(&GameModel::onNoteActionModelUpdate));
    em.addEventListener(_invaderModel.get(), InvaderModelEvent::UPDATE,
                        handler(&GameModel::onInvaderModelUpdate));
}

// Offers the start button. Pressing it starts no clock here: it sends GAME_START, and play begins
// when startGame() is called in answer.
void GameModel::queueForStart() {
    if (!_levelData || _closed) return;
    auto alert = std::make_shared<OrvaneAlertVO>();
    alert->type = GameModelEvent::ALERT;
    alert->alertType = "button";
    alert->buttonText = "Start!";
    std::weak_ptr<platform::EventDispatcher> weak = weak_from_this();
    alert->callback = [weak](const std::vector<std::any>&) {
        auto self = std::static_pointer_cast<GameModel>(weak.lock());
        // Tested at the moment of the press as well, because the level may have closed while the
        // alert was on screen.
        if (self && !self->_closed)
            self->dispatchUpdate(std::make_shared<OrvaneVO>(GameModelEvent::GAME_START));
    };
    dispatchUpdate(alert);
}

// _started lets this run once, so a repeated start cannot restart the clock, the tracker and the
// falling letters in the middle of a level.
void GameModel::startGame() {
    if (!_levelData || _closed || _started) return;
    auto keepAlive = weak_from_this().lock();
    _started = true;
    _metronome->start();
    _progressionTracker->start();
    _noteDropModel->start();
}

// ---- one beat tick

void GameModel::onMetronomeUpdate(platform::Event& event) {
    auto tick = event.dataAs<MetronomeVO>();
    if (!tick || _closed) return;
    // The score goes first, so a note it releases reaches the falling-note or invader model before
    // the letters advance for the same tick.
    _scoreParser->advanceBeat(*tick);
    // The score's completion closes the level inside the score step; the rest
    // of this tick has nobody left to act on it.
    if (_closed) return;
    _noteDropModel->advanceBeat(*tick);
    // Letters that expire during the advance are judged through nonAnswer(), whose outcome update
    // may lead a listener to close the level.
    if (_closed) return;
    // Walked by index because a dispatch inside the loop could lead to another push_back, which
    // would invalidate iterators.
    for (std::size_t i = 0; i < _scoreNoteActionQueue.size(); ++i) {
        // Entries stay queued after sending; their counts pass 10 and never meet it again.
        if (++_scoreNoteActionQueue[i].beatCount == kDelayedActionBeats)
            dispatchUpdate(_scoreNoteActionQueue[i].actionVO);
    }
    auto update = std::make_shared<MetronomeUpdateVO>(GameModelEvent::METRONOME_UPDATE);
    update->metronomeVO = tick;
    dispatchUpdate(update);
}

void GameModel::onScoreParserUpdate(platform::Event& event) {
    auto vo = event.dataAs<ScoreParserVO>();
    if (!vo || _closed) return;
    // An ACTION update carries out what is attached to the note but does not put the note into
    // play; that happens on SCORE_BEGIN or NEW_NOTE.
    if (vo->type == ScoreParserEvent::ACTION) {
        carryOutActions(vo->scoreNoteVO);
    } else if (vo->type == ScoreParserEvent::SCORE_BEGIN) {
        // The first note is the cue for the music. Tracks and clock anchor are in place before the
        // note itself is passed on.
        startTracks();
        routeNote(vo->scoreNoteVO);
    } else if (vo->type == ScoreParserEvent::NEW_NOTE) {
        routeNote(vo->scoreNoteVO);
    } else if (vo->type == ScoreParserEvent::SCORE_COMPLETE) {
        // The model announces the end but does not close itself here. A listener calls close(),
        // possibly before this dispatch returns, which is why the tick tests _closed after the
        // score step.
        dispatchUpdate(std::make_shared<OrvaneVO>(GameModelEvent::GAME_COMPLETE));
    }
}

// Invaders and letters wait in separate models, so each kind has its own current note: the space
// bar answers one and the letter keys the other.
void GameModel::routeNote(const ScoreNoteVOPtr& note) {
    if (!note) return;
    if (NoteType::IS_INVADER(note->noteType)) {
        _invaderModel->newNote(note);
    } else {
        _noteDropModel->newNote(note);
    }
}

// The result is never null; musicTime() and tutorialStart() count on that when they call through
// the channels unchecked.
platform::SoundChannelPtr GameModel::playTrack(const std::string& name, double startMs, double volume) {
    platform::SoundTransform transform;
    transform.volume = volume;
    auto channel = Assets::MANAGER.playSound(name, startMs, 0, transform);
    // A track that is not loaded plays nothing; the level goes on in silence.
    return channel ? channel : std::make_shared<platform::SoundChannel>();
}

void GameModel::startTracks() {
    _backingChannel = playTrack(_levelData->backingTrack(), kTrackStartMs, _backingVolume);
    _melodyChannel = playTrack(_levelData->melody(), kTrackStartMs, _melodyVolume);
    _tracksStarted = true;
    // The anchor pairs a position in the track with the metronome's time at the same moment;
    // musicTime() measures from this pair.
    _musicAnchorMs = kTrackStartMs;
    _musicAnchorClock = _metronome->timePassed();
}

// Converts the backing track's position into metronome time in seconds. Anchored at 300 ms when
// the clock read 2.0, a play position of 1800 ms gives 2.0 + 1500 / 1000 = 3.5. The result is
// empty while no track is running, and also when _musicKeepsTime is unset or says no; it is tested
// before the call because calling an empty std::function throws.
std::optional<double> GameModel::musicTime() const {
    if (!_tracksStarted || _tracksPaused || _closed || !_backingChannel->isPlaying() || !_musicKeepsTime ||
        !_musicKeepsTime())
        return std::nullopt;
    return _musicAnchorClock + (_backingChannel->playPosition() - _musicAnchorMs) / 1000.0;
}

// Carries out a note's actions in the order the parser returns them. Evaluator mode, tutorial and
// eye take effect at once, while torus and colour changes wait in the queue that the beat tick
// counts down.
void GameModel::carryOutActions(const ScoreNoteVOPtr& note) {
    if (!note || !note->action) return;
    for (const auto& [key, value] : ScoreNoteActionParser::getActionItems(*note->action)) {
        if (key == ScoreNoteActionType::NOTE_TYPE_COLLECTION) {
            _scoreParser->noteTypeEvaluator().setMode(value);
        } else if (key == ScoreNoteActionType::TUTORIAL) {
            queueTutorial(note, value);
        } else if (key == ScoreNoteActionType::EYE) {
            auto vo = std::make_shared<ScoreNoteActionVO>(GameModelEvent::EYE_UPDATE);
            vo->mode = value;
            dispatchUpdate(vo);
        } else if (key == ScoreNoteActionType::TORUS || key == ScoreNoteActionType::COLOR) {
            auto vo = std::make_shared<ScoreNoteActionVO>(key == ScoreNoteActionType::TORUS
                                                              ? GameModelEvent::TORUS_UPDATE
                                                              : GameModelEvent::COLOR_UPDATE);
            vo->mode = value;
            _scoreNoteActionQueue.push_back({vo, 0});
        } else {
            // An unknown key is logged and skipped; the note's remaining actions still run.
            std::cerr << ScoreNoteActionType::notFoundMessage(key) << "\n";
        }
        // An eye update or a tutorial start dispatches, so the level may have closed by now; the
        // remaining actions are then dropped.
        if (_closed) return;
    }
}

// ---- relays

void GameModel::onNoteDropModelUpdate(platform::Event& event) {
    auto vo = event.dataAs<NoteDropModelVO>();
    if (!vo || _closed) return;
    // A removed letter is not relayed as such: it is judged as unanswered, and listeners see the
    // resulting outcome instead.
    if (vo->type == NoteDropModelEvent::REMOVE_NOTE) {
        nonAnswer(vo->noteDropVO);
    } else if (vo->type == NoteDropModelEvent::ADD_NOTE) {
        // Kept in the order of arrival, so the front is the oldest tutorial letter.
        // releaseLettersAheadOfTutorial() weeds out those that have left the queue.
        if (vo->noteDropVO && vo->noteDropVO->isTutorialNote) _tutorialLetters.push_back(vo->noteDropVO);
        auto update = std::make_shared<NoteDropModelUpdateVO>(GameModelEvent::NOTE_DROP_MODEL_UPDATE);
        update->noteDropModelVO = vo;
        dispatchUpdate(update);
    }
}

void GameModel::onProgressionTrackerUpdate(platform::Event& event) {
    auto vo = event.dataAs<ProgressionTrackerVO>();
    if (!vo || _closed) return;
    // The tracker's own object is retagged and passed on without a wrapper, so its former type is
    // overwritten.
    vo->type = GameModelEvent::PROGRESS_TRACKER_UPDATE;
    dispatchUpdate(vo);
}

void GameModel::onGardenModelUpdate(platform::Event& event) {
    auto vo = event.dataAs<GardenModelVO>();
    if (!vo || _closed) return;
    // A new flower concerns the invader model alone and is not relayed. Orbit positions go to the
    // invader model first and then out to the listeners.
    if (vo->type == GardenModelEvent::NEW_FLOWER) {
        _invaderModel->activeFlowers(_gardenModel->activeFlowers());
    } else if (vo->type == GardenModelEvent::ORBIT_POSITION) {
        _invaderModel->activeFlowerCoordinates(vo->orbitCoordinateVO);
        auto update = std::make_shared<GardenModelUpdateVO>(GameModelEvent::GARDEN_MODEL_UPDATE);
        update->gardenModelVO = vo;
        dispatchUpdate(update);
    }
}

void GameModel::onFrequencyFerretUpdate(platform::Event& event) {
    auto vo = event.dataAs<FrequencyFerretVO>();
    if (!vo || _closed) return;
    // The same wrapper serves every frequency update, so a listener that keeps it will see its
    // contents change with the next one.
    _frequencyUpdateVO->type = GameModelEvent::FREQUENCY_FERRET_UPDATE;
    _frequencyUpdateVO->frequencyFerretVO = vo;
    dispatchUpdate(_frequencyUpdateVO);
}

void GameModel::onNoteActionModelUpdate(platform::Event& event) {
    auto vo = event.dataAs<NoteActionVO>();
    if (!vo || _closed) return;
    auto update = std::make_shared<NoteActionUpdateVO>(GameModelEvent::NOTE_ACTION_MODEL_UPDATE);
    update->noteActionVO = vo;
    dispatchUpdate(update);
}

void GameModel::onInvaderModelUpdate(platform::Event& event) {
    auto vo = event.dataAs<InvaderModelVO>();
    if (!vo || _closed) return;
    auto update = std::make_shared<InvaderModelUpdateVO>(GameModelEvent::INVADER_MODEL_UPDATE);
    update->invaderModelVO = vo;
    dispatchUpdate(update);
}

// ---- answers

void GameModel::validateKeyboardAlpha(const std::vector<std::string>& guideLetters) {
    if (!_levelData || _closed) return;
    auto keepAlive = weak_from_this().lock();
    // During a tutorial, letters stuck ahead of the tutorial letter are judged first; otherwise
    // the key would be tested against one of them.
    if (_tutorial.isTutorialMode()) releaseLettersAheadOfTutorial();
    if (_closed || !_noteDropModel->active()) return;
    NoteDropVOPtr note = _noteDropModel->activeNoteDropVO();
    std::string letter = note->letterText;
    // The letter is raised to upper case, so guideLetters must hold capitals: "a" becomes "A" and
    // matches a guide of "Q" and "A". The unsigned char parameter matters because toupper is
    // undefined for negative values.
    std::transform(letter.begin(), letter.end(), letter.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // With the clock stopped, the landed tutorial letter can be answered even if its own timing
    // window is not open.
    const bool landedLetter = _clockPaused && note == _landedTutorialLetter;
    // The key must match, the timing must fit and the note must be a target. Typing a distractor
    // is therefore wrong even with the right key at the right time.
    bool correct = std::find(guideLetters.begin(), guideLetters.end(), letter) != guideLetters.end() &&
                   (note->active() || landedLetter) &&
                   NoteType::TARGET_VALUE_LOOKUP(note->scoreNoteVO->noteType) == NoteType::TARGET;
    if (correct) {
        correctAnswer(note);
    } else if (!_tutorial.isTutorialMode()) {
        wrongAnswer(note);
    }
}

void GameModel::validateKeyboardSpaceBar() {
    if (!_levelData || _closed || !_invaderModel->active()) return;
    auto keepAlive = weak_from_this().lock();
    NoteDropVOPtr invader = _invaderModel->activeInvaderVO();
    // For an invader, timing alone decides; there is no guide or type test, and a mistimed press
    // counts as wrong during a tutorial too.
    if (invader->active()) {
        correctAnswer(invader);
    } else {
        wrongAnswer(invader);
    }
}

// The note passed in merely selects the model; what gets removed is that model's current note.
// Callers must therefore pass the current one, or a different note disappears.
void GameModel::dropNote(const NoteDropVOPtr& note) {
    if (NoteType::IS_INVADER(note->scoreNoteVO->noteType)) {
        _invaderModel->removeActiveInvaderVO();
    } else {
        _noteDropModel->removeActiveNoteDropVO();
    }
}

void GameModel::sendOutcome(const char* type, const NoteDropVOPtr& note) {
    auto vo = std::make_shared<ResponseOutcomeVO>(type);
    vo->noteDropVO = note;
    dispatchUpdate(vo);
}

void GameModel::correctAnswer(const NoteDropVOPtr& note) {
    const std::string noteType = note->scoreNoteVO->noteType;
    note->correctResponse = true;
    melodyOn(true);
    // Removed before the tutorial step below, which dispatches and may begin the next tutorial;
    // the answered letter must not be the current one by then.
    dropNote(note);
    if (!NoteType::IS_INVADER(noteType)) _noteActionModel->evaluate(noteType);
    if (_tutorial.isTutorialMode()) tutorialComplete();
    _scoreParser->noteTypeEvaluator().removeActiveSequenceNote(*note);
    _progressionTracker->response(true, note->responseTimeAccuracy());
    // Sent last because a listener may close the level, and close() reads the tracker's figures,
    // which by now include this response.
    sendOutcome(GameModelEvent::CORRECT_RESPONSE, note);
}

void GameModel::wrongAnswer(const NoteDropVOPtr& note) {
    const std::string noteType = note->scoreNoteVO->noteType;
    Assets::MANAGER.playSound("incorrect");
    melodyOn(false);
    note->correctResponse = false;
    dropNote(note);
    // The note's action runs when a distractor was hit, but not when a target was merely missed or
    // mistimed.
    if (NoteType::TARGET_VALUE_LOOKUP(noteType) == NoteType::DISTRACTOR) _noteActionModel->evaluate(noteType);
    _scoreParser->noteTypeEvaluator().removeActiveSequenceNote(*note);
    _progressionTracker->response(false, note->responseTimeAccuracy());
    sendOutcome(GameModelEvent::INCORRECT_RESPONSE, note);
}

void GameModel::nonAnswer(const NoteDropVOPtr& note) {
    // The falling-note model has written the outcome and drops the letter itself.
    if (!note) return;
    // An unanswered letter can still be a success: leaving a distractor alone counts as correct.
    if (note->correctResponse) {
        Assets::MANAGER.playSound("harmonics");
        melodyOn(true);
    } else {
        Assets::MANAGER.playSound("incorrect");
        melodyOn(false);
    }
    _scoreParser->noteTypeEvaluator().removeActiveSequenceNote(*note);
    _progressionTracker->response(note->correctResponse, note->responseTimeAccuracy());
    sendOutcome(note->correctResponse ? GameModelEvent::CORRECT_RESPONSE : GameModelEvent::INCORRECT_RESPONSE,
                note);
}

void GameModel::melodyOn(bool on) {
    // The volume is remembered as well as applied, because startTracks() and tutorialComplete()
    // open new channels and start the melody at this value.
    _melodyVolume = on ? 1 : 0;
    platform::SoundTransform transform;
    transform.volume = _melodyVolume;
    if (_melodyChannel) _melodyChannel->setSoundTransform(transform);
}

// ---- tutorial steps

void GameModel::queueTutorial(const ScoreNoteVOPtr& note, int mode) {
    _noteDropModel->queueTutorialLetter(mode);
    // If request() returns false, nothing is announced yet; tutorialComplete() begins a waiting
    // step when complete() hands it back.
    if (_tutorial.request(note)) beginTutorial(note);
}

void GameModel::beginTutorial(const ScoreNoteVOPtr& note) {
    int mode = ScoreNoteActionParser::getIntValueFromAction(note->action.value_or(""),
                                                            ScoreNoteActionType::TUTORIAL);
    // Modes count from 1 and the table from 0, so mode 1 reads entry 0. A mode outside the known
    // range gives an empty letter instead of an invalid index.
    std::string letter = TutorialData::isTutorialMode(mode)
                             ? TutorialData::TUTORIAL_STRINGS[static_cast<std::size_t>(mode - 1)]
                             : std::string();
    dispatchUpdate(std::make_shared<TutorialModeVO>(GameModelEvent::QUEUE_TUTORIAL, mode, letter));
}

void GameModel::releaseLettersAheadOfTutorial() {
    // A letter whose window passed while the clock stood still would otherwise
    // stay the oldest letter for good, and the tutorial letter behind it could
    // never be answered: judge such letters now, as the next tick would have.
    const auto& queue = _noteDropModel->queue();
    std::erase_if(_tutorialLetters, [&](const NoteDropVOPtr& letter) {
        return std::find(queue.begin(), queue.end(), letter) == queue.end();
    });
    // The sweep stops at the letter that landed; before one has, at the oldest
    // tutorial letter still falling.
    NoteDropVOPtr tutorialLetter = _landedTutorialLetter;
    if (!tutorialLetter || std::find(queue.begin(), queue.end(), tutorialLetter) == queue.end()) {
        if (_tutorialLetters.empty()) return;
        tutorialLetter = _tutorialLetters.front();
    }
    // Once the tutorial letter has landed, the letters ahead of it fell while
    // the keyboard was off and the clock now stands still: they can only
    // expire, so they are judged now, whatever is left of their windows.
    const bool landed = tutorialLetter == _landedTutorialLetter;
    while (!_closed && _noteDropModel->active()) {
        NoteDropVOPtr oldest = _noteDropModel->activeNoteDropVO();
        if (oldest == tutorialLetter) break;
        // Being inactive is not enough, since a letter is also inactive before its window opens.
        // At passedTime 900 with targetTime 1000 it is still on its way and ends the sweep;
        // inactive at 1100, it has expired and is judged.
        if (!landed && (oldest->active() || oldest->passedTime <= oldest->targetTime)) break;
        // nonAnswer() reads the outcome from the note, so it has to be written first: an
        // unanswered distractor is correct, anything else is wrong.
        oldest->correctResponse =
            NoteType::TARGET_VALUE_LOOKUP(oldest->scoreNoteVO->noteType) == NoteType::DISTRACTOR;
        nonAnswer(oldest);
        // nonAnswer() does not remove the letter, and without removal this loop would judge it
        // again and again. The comparison keeps the next letter from being dropped if a listener
        // has already taken this one out.
        if (_noteDropModel->activeNoteDropVO() == oldest) _noteDropModel->removeActiveNoteDropVO();
    }
}

void GameModel::tutorialStart() {
    // A second landing while the clock is already stopped is ignored; it would overwrite the saved
    // track positions with those of stopped channels.
    if (!_levelData || _closed || !_tutorial.isTutorialMode() || _clockPaused) return;
    auto keepAlive = weak_from_this().lock();
    // The letter that landed is the oldest one still flagged: the dropper
    // clears the flag once this call returns.
    _landedTutorialLetter = nullptr;
    for (const NoteDropVOPtr& letter : _noteDropModel->queue())
        if (letter->isTutorialNote) {
            _landedTutorialLetter = letter;
            break;
        }
    releaseLettersAheadOfTutorial();
    _metronome->pause();
    _clockPaused = true;
    // If the score has not started its music yet, there is nothing to stop and no position to
    // restore.
    if (_tracksStarted) {
        // Positions are read before stop() and cut to whole milliseconds, so 1234.7 is resumed
        // from 1234.
        _melodyPosition = static_cast<int>(_melodyChannel->position());
        _backingPosition = static_cast<int>(_backingChannel->position());
        _melodyChannel->stop();
        _backingChannel->stop();
        _tracksPaused = true;
    }
}

void GameModel::tutorialComplete() {
    if (!_levelData || _closed) return;
    auto keepAlive = weak_from_this().lock();
    ScoreNoteVOPtr next = _tutorial.complete();
    _landedTutorialLetter = nullptr;
    if (_clockPaused) {
        // Resumed before the tracks, because the new anchor below reads the metronome's time.
        _metronome->resume();
        _clockPaused = false;
    }
    if (_tracksPaused) {
        // Playback continues on new channels from the saved positions and with the current
        // volumes, so the melody comes back as loud or as silent as the last answer left it.
        _backingChannel = playTrack(_levelData->backingTrack(), _backingPosition, _backingVolume);
        _melodyChannel = playTrack(_levelData->melody(), _melodyPosition, _melodyVolume);
        _tracksPaused = false;
        // The music now runs from a new point against a clock that stood still, so the anchor pair
        // is taken afresh; the next musicTime() counts from here.
        _musicAnchorMs = _backingPosition;
        _musicAnchorClock = _metronome->timePassed();
    }
    // Announced before the next step begins, so listeners see this tutorial end before they
    // receive another QUEUE_TUTORIAL.
    dispatchUpdate(std::make_shared<OrvaneVO>(GameModelEvent::TUTORIAL_COMPLETE));
    if (next && !_closed) beginTutorial(next);
}

// ---- close

void GameModel::close() {
    if (_closed) return;
    auto keepAlive = weak_from_this().lock();
    // Set before anything else is torn down, so a nested close() returns at once and late submodel
    // updates are ignored by their handlers.
    _closed = true;
    OrvaneModel::close();
    // A refused level has no submodels and no results, so its closing ends here.
    if (!_levelData) return;

    auto results = std::make_shared<LevelResultsVO>();
    results->accuracyPercentage = _progressionTracker->accuracyPercentage();
    results->longestStreak = _progressionTracker->longestStreak();
    results->flowScore = _progressionTracker->flowScore();
    results->level = _level;
    results->flowerData = _gardenModel->activeFlowers();
    // Every flower receives the level's overall accuracy. The entries are shared pointers, so this
    // writes to the flower objects themselves and not to copies.
    for (const FlowerVOPtr& flower : results->flowerData) flower->accuracy = results->accuracyPercentage;

    // Their per-frame work ends here; the tracks play on to their end.
    _metronome->close();
    _gardenModel->close();
    _invaderModel->close();
    _frequencyFerret->close();

    auto next = std::make_shared<OrvaneNextSceneVO>();
    next->type = GameModelEvent::NEXT_SCENE;
    next->controller = std::make_shared<ResultsController>();
    next->model = std::make_shared<ResultsModel>(results);
    // Comes last, when the results are complete and the submodels are stopped: the listener may
    // switch scenes at once and drop its reference to this model.
    dispatchUpdate(next);
}

#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/OrvaneModel.h"
#include "game/model/tutorial/TutorialQueue.h"
#include "game/model/vo/NoteDropVO.h"
#include "game/model/vo/ScoreNoteActionVO.h"
#include "game/model/vo/ScoreNoteVO.h"
#include "platform/audio/SoundChannel.h"
#include "platform/events/EventDispatcher.h"

class LevelData;
class Metronome;
class ScoreParser;
class NoteDropModel;
class ProgressionTracker;
class GardenModel;
class NoteActionModel;
class InvaderModel;
class FrequencyFerret;
class FrequencyUpdateVO;
class LevelResultsVO;

namespace platform {
class Event;
}

// The model of the game scene: one level's play. It owns the level record, the
// beat clock and every gameplay sub-model; each beat tick steps the score, ages
// the falling letters and releases delayed score actions; it judges the
// player's answers, keeps the melody's volume with the last judgment, runs the
// tutorial steps, and at the end hands the level's results to the results
// scene. Everything it reports goes out as a bubbling "update" (GameModelEvent).
//
// The game controller calls, in order: init, queueForStart, startGame (on
// "gameStart"), the answer operations and tutorialStart while the level plays,
// and close (on "gameComplete"; close runs inside the beat clock's frame
// handler, so the model keeps itself alive through every handler).
class GameModel : public OrvaneModel {
public:
    // `stage` and `nativeStage` send the display framework's and the runtime's
    // frame events; `stageWidth` is the logical stage's width in points (the
    // garden's orbits span it); `musicKeepsTime` says, whenever the beat clock
    // asks, whether the music's play position is a clock worth following (the
    // runtime's answer is platform::Runtime::musicKeepsTime). The model and its
    // parts reach no global for any of them.
    GameModel(int level, std::weak_ptr<platform::EventDispatcher> stage,
              std::shared_ptr<platform::EventDispatcher> nativeStage, int stageWidth,
              std::function<bool()> musicKeepsTime);
    ~GameModel() override;

    // The thresholds of the two bands the level's audio-band watcher reports (the music is made
    // so that the top one hears its hats and cymbals).
    static constexpr double LOW_THRESHOLD = 0.65;
    static constexpr double ULTRA_HIGH_THRESHOLD = 0.05;

    void init() override;
    void queueForStart();
    void startGame();
    void validateKeyboardAlpha(const std::vector<std::string>& guideLetters);
    void validateKeyboardSpaceBar();
    void tutorialStart();
    void tutorialComplete();
    void close() override;

    int level() const { return _level; }
    bool isTutorialMode() const { return _tutorial.isTutorialMode(); }
    bool closed() const { return _closed; }
    double melodyVolume() const { return _melodyVolume; }

    // Test hooks: the score to play instead of the asset manager's, set before
    // init; and the sub-models.
    void setScore(std::shared_ptr<const nlohmann::json> score) { _scoreOverride = std::move(score); }
    const std::shared_ptr<LevelData>& levelData() const { return _levelData; }
    const std::shared_ptr<Metronome>& metronome() const { return _metronome; }
    // Where the backing is, in the beat clock's time: what the clock follows. Nothing before the
    // tracks start, while they are paused, after the backing ends, or where the music keeps no
    // time worth following (frames fed by hand beside a device playing in real time).
    std::optional<double> musicTime() const;
    const std::shared_ptr<ScoreParser>& scoreParser() const { return _scoreParser; }
    const std::shared_ptr<NoteDropModel>& noteDropModel() const { return _noteDropModel; }
    const std::shared_ptr<ProgressionTracker>& progressionTracker() const { return _progressionTracker; }
    const std::shared_ptr<GardenModel>& gardenModel() const { return _gardenModel; }
    const std::shared_ptr<InvaderModel>& invaderModel() const { return _invaderModel; }
    const std::shared_ptr<FrequencyFerret>& frequencyFerret() const { return _frequencyFerret; }
    const platform::SoundChannelPtr& backingChannel() const { return _backingChannel; }
    const platform::SoundChannelPtr& melodyChannel() const { return _melodyChannel; }

private:
    struct DelayedAction {
        std::shared_ptr<ScoreNoteActionVO> actionVO;
        int beatCount = 0;
    };

    void refuseLevel(const std::string& fault);
    platform::Listener handler(void (GameModel::*method)(platform::Event&));
    void subscribe();
    void onMetronomeUpdate(platform::Event& event);
    void onScoreParserUpdate(platform::Event& event);
    void onNoteDropModelUpdate(platform::Event& event);
    void onProgressionTrackerUpdate(platform::Event& event);
    void onGardenModelUpdate(platform::Event& event);
    void onFrequencyFerretUpdate(platform::Event& event);
    void onNoteActionModelUpdate(platform::Event& event);
    void onInvaderModelUpdate(platform::Event& event);

    void carryOutActions(const ScoreNoteVOPtr& note);
    void routeNote(const ScoreNoteVOPtr& note);
    void startTracks();
    void queueTutorial(const ScoreNoteVOPtr& note, int mode);
    void beginTutorial(const ScoreNoteVOPtr& note);
    void releaseLettersAheadOfTutorial();

    void correctAnswer(const NoteDropVOPtr& note);
    void wrongAnswer(const NoteDropVOPtr& note);
    void nonAnswer(const NoteDropVOPtr& note);
    void dropNote(const NoteDropVOPtr& note);
    void sendOutcome(const char* type, const NoteDropVOPtr& note);
    void melodyOn(bool on);
    platform::SoundChannelPtr playTrack(const std::string& name, double startMs, double volume);

    int _level;
    std::weak_ptr<platform::EventDispatcher> _stage;
    std::shared_ptr<platform::EventDispatcher> _nativeStage;
    int _stageWidth;
    std::function<bool()> _musicKeepsTime;
    std::shared_ptr<const nlohmann::json> _scoreOverride;

    std::shared_ptr<LevelData> _levelData;
    std::shared_ptr<Metronome> _metronome;
    std::shared_ptr<ScoreParser> _scoreParser;
    std::shared_ptr<NoteDropModel> _noteDropModel;
    std::shared_ptr<ProgressionTracker> _progressionTracker;
    std::shared_ptr<GardenModel> _gardenModel;
    std::shared_ptr<NoteActionModel> _noteActionModel;
    std::shared_ptr<InvaderModel> _invaderModel;
    std::shared_ptr<FrequencyFerret> _frequencyFerret;

    platform::SoundChannelPtr _backingChannel;
    platform::SoundChannelPtr _melodyChannel;
    double _backingVolume = 1;
    double _melodyVolume = 0;
    bool _tracksStarted = false;
    bool _tracksPaused = false;
    // The backing's position (ms) and the beat clock's time when the backing last started.
    double _musicAnchorMs = 0;
    double _musicAnchorClock = 0;
    bool _clockPaused = false;
    int _backingPosition = 0;
    int _melodyPosition = 0;

    TutorialQueue _tutorial;
    // Tutorial letters in the order they were queued; the first one still
    // falling is the one the running step waits for.
    std::vector<NoteDropVOPtr> _tutorialLetters;
    // The tutorial letter that landed and paused the clock: answerable whatever
    // its window until it is answered, since a long frame may have carried it
    // past its window just before it landed.
    NoteDropVOPtr _landedTutorialLetter;
    std::vector<DelayedAction> _scoreNoteActionQueue;
    std::shared_ptr<FrequencyUpdateVO> _frequencyUpdateVO;
    bool _started = false;
    bool _closed = false;
};

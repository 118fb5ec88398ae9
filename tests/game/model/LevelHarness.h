#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "framework/utils/AudioUtils.h"
#include "framework/utils/ImageUtils.h"
#include "game/model/GameModel.h"
#include "game/model/ModelTestSupport.h"
#include "game/model/noteDropModel/NoteDropModel.h"
#include "game/model/vo/MetronomeUpdateVO.h"
#include "game/model/vo/NoteDropModelUpdateVO.h"
#include "game/model/vo/ResponseOutcomeVO.h"
#include "game/view/letterDropper/LetterDropper.h"
#include "platform/app/Runtime.h"
#include "platform/assets/AssetCatalogue.h"
#include "support/GameAtlases.h"

namespace modeltest {

using testsupport::loadAssets;

inline std::shared_ptr<const nlohmann::json> scoreFile(int level) {
    std::string name = "level" + std::to_string(level) + "Score";
    loadAssets({{name, platform::AssetKind::Object, "scores/" + name + ".json"}});
    return Assets::MANAGER.getObject(name);
}

// How the scripted player answers a letter that is not a tutorial letter.
enum class Answer { Perfect, Late, Wrong, Missing };

// Plays one level headless, taking the parts of the root (alerts, scene
// switch), the game controller (start, tutorial start, close on completion)
// and the letter dropper (a tutorial letter lands when the dropper would land
// its token), with a scripted player at the keys.
class LevelHarness {
public:
    static constexpr double kFrame = 1.0 / 60;

    // `musicKeepsTime` is the model's policy on following the music: the runtime's unless a test
    // gives its own.
    explicit LevelHarness(int level, std::shared_ptr<const nlohmann::json> score = nullptr,
                          std::function<bool()> musicKeepsTime = platform::Runtime::musicKeepsTime)
        : native(std::make_shared<platform::NativeEventDispatcher>()),
          model(std::make_shared<GameModel>(level, scope.stage, native, ImageUtils::appWidth(),
                                            std::move(musicKeepsTime))) {
        if (score) model->setScore(std::move(score));
        model->addEventListener("update", [this](platform::Event& e) { onUpdate(e); });
    }

    // The controller's init.
    void begin() {
        model->init();
        if (model->levelData()) {
            eighth = AudioUtils::convertEighthNoteToSeconds(model->levelData()->bpm(), 1);
            model->queueForStart();
        }
    }

    void frame() {
        scope.stage->advanceTime(kFrame);
        platform::EnterFrameEvent nativeFrame(kFrame);
        native->invokeListeners(nativeFrame);
        ++frames;
        if (!model) return;
        dropper();
        if (!model) return;
        // Scripted keys of frame n go in before frame n's tick, as the
        // runtime's input does: after the tick of frame n - 1.
        for (const auto& [at, keys] : scriptedPresses)
            if (at - 1 == frames && model) {
                auto keep = model;
                keep->validateKeyboardAlpha(keys);
            }
        if (!model) return;
        player();
    }

    // Keys (or a round button's letters) pressed at given frames, counted as
    // `frames` counts them, besides the player's own.
    std::vector<std::pair<int, std::vector<std::string>>> scriptedPresses;

    // Runs until the level hands over its results (or the frame budget ends).
    void playToEnd(int maxFrames = 60 * 600) {
        while (model && frames < maxFrames) frame();
    }

    std::vector<std::string> types() const {
        std::vector<std::string> t;
        for (auto& p : payloads) t.push_back(p->type);
        return t;
    }
    int count(const std::string& type) const {
        int n = 0;
        for (auto& p : payloads) n += p->type == type;
        return n;
    }
    template <class VO>
    std::vector<std::shared_ptr<VO>> all(const std::string& type) const {
        std::vector<std::shared_ptr<VO>> out;
        for (auto& p : payloads)
            if (p->type == type) out.push_back(std::dynamic_pointer_cast<VO>(p));
        return out;
    }

    StageScope scope{512, 384};
    std::shared_ptr<platform::NativeEventDispatcher> native;
    // Held as the root holds the running scene's model: dropped at "nextScene".
    std::shared_ptr<GameModel> model;
    std::vector<std::shared_ptr<OrvaneVO>> payloads;
    std::shared_ptr<OrvaneNextSceneVO> nextScene;
    std::shared_ptr<OrvaneAlertVO> lastAlert;
    bool pressStartOnAlert = true;

    // The player: the plan for the non-tutorial letters, in the order they fall.
    std::vector<Answer> plan;
    Answer defaultAnswer = Answer::Perfect;
    int tutorialPressDelayFrames = 20;

    // What happened.
    std::vector<NoteDropVOPtr> letters;  // every falling letter, in order of "addNote"
    std::map<NoteDropVOPtr, int> tickOfAddNote;
    std::vector<std::pair<NoteDropVOPtr, bool>> judgments;  // in order
    std::vector<double> melodyVolumeAfterJudgment;
    std::vector<int> tutorialStartTicks;
    // The frame (counted from 1, the first frame after the start) of each tick,
    // and every key the player pressed with its frame.
    std::map<int, int> frameOfTick;
    struct Press {
        int frame;
        std::string key;
        bool tutorial;
    };
    std::vector<Press> presses;
    int lastTick = -11;
    int frames = 0;
    double eighth = 0;

private:
    struct Falling {
        NoteDropVOPtr note;
        double fallen = 0;
        double fallTime = 0;
        bool fresh = true;
    };

    void onUpdate(platform::Event& e) {
        auto vo = e.dataAs<OrvaneVO>();
        ASSERT_TRUE(vo);
        payloads.push_back(vo);
        const std::string& type = vo->type;
        if (type == "alert") {
            lastAlert = std::dynamic_pointer_cast<OrvaneAlertVO>(vo);
            if (pressStartOnAlert && lastAlert->buttonText == "Start!") lastAlert->callback({});
        } else if (type == "gameStart") {
            model->startGame();
        } else if (type == "metronomeUpdate") {
            lastTick = std::dynamic_pointer_cast<MetronomeUpdateVO>(vo)->metronomeVO->eighthNoteCount;
            frameOfTick[lastTick] = frames + 1;
        } else if (type == "noteDropModelUpdate") {
            auto note = std::dynamic_pointer_cast<NoteDropModelUpdateVO>(vo)->noteDropModelVO->noteDropVO;
            letters.push_back(note);
            tickOfAddNote[note] = lastTick + 1;
            if (note->isTutorialNote) {
                tutorialFalling.push_back({note});
                tutorialNotes.push_back(note);
            }
        } else if (type == "queueTutorial") {
            keyboardEnabled = false;
            armed = true;
        } else if (type == "tutorialComplete") {
            frozen = false;
        } else if (type == "correctResponse" || type == "incorrectResponse") {
            judgments.emplace_back(std::dynamic_pointer_cast<ResponseOutcomeVO>(vo)->noteDropVO,
                                   type == "correctResponse");
            melodyVolumeAfterJudgment.push_back(model->melodyVolume());
        } else if (type == "gameComplete") {
            // The controller closes the scene at once: its close closes the model.
            auto keep = model;
            keep->close();
        } else if (type == "nextScene") {
            // The root switches scenes and lets the game scene go, inside the
            // beat clock's frame handler.
            nextScene = std::dynamic_pointer_cast<OrvaneNextSceneVO>(vo);
            model.reset();
        }
    }

    void dropper() {
        if (frozen) {
            if (++frozenFrames == tutorialPressDelayFrames) press(tutorialLetter->letterText, true);
            return;
        }
        // As the letter dropper falls: from the frame of "addNote", landing in
        // the middle of the eighth note in which the letter is exactly on time.
        for (auto& f : tutorialFalling) {
            if (f.fresh) {
                f.fresh = false;
                f.fallTime = LetterDropper::fallTimeOf(*f.note);
            }
            f.fallen += kFrame;
        }
        if (armed && !tutorialFalling.empty() &&
            tutorialFalling.front().fallen >= tutorialFalling.front().fallTime - 1e-9) {
            tutorialLetter = tutorialFalling.front().note;
            tutorialFalling.erase(tutorialFalling.begin());
            armed = false;
            frozen = true;
            frozenFrames = 0;
            keyboardEnabled = true;
            tutorialStartTicks.push_back(lastTick);
            model->tutorialStart();
            tutorialLetter->isTutorialNote = false;
        }
    }

    void player() {
        if (!keyboardEnabled || frozen || !model->noteDropModel() || !model->noteDropModel()->active())
            return;
        NoteDropVOPtr front = model->noteDropModel()->activeNoteDropVO();
        if (acted.count(front) || front == tutorialLetter) return;
        for (auto& f : tutorialFalling)
            if (f.note == front) return;
        std::size_t index = 0;
        for (auto& l : letters) {
            if (l == front) break;
            if (!isTutorial(l)) ++index;
        }
        Answer answer = index < plan.size() ? plan[index] : defaultAnswer;
        long eighths = std::lround(front->passedTime / eighth);
        if (answer == Answer::Perfect && eighths == 10) {
            acted.insert(front);
            press(front->letterText);
        } else if (answer == Answer::Late && eighths == 11) {
            acted.insert(front);
            press(front->letterText);
        } else if (answer == Answer::Wrong && eighths == 10) {
            acted.insert(front);
            press(front->letterText == "Q" ? "Z" : "Q");
        }
    }

public:
    bool isTutorial(const NoteDropVOPtr& note) const {
        return std::find(tutorialNotes.begin(), tutorialNotes.end(), note) != tutorialNotes.end();
    }

    void press(const std::string& letter, bool tutorial = false) {
        presses.push_back({frames, letter, tutorial});
        auto keep = model;
        keep->validateKeyboardAlpha({letter});
    }

public:
    // Tutorial letters, remembered at "addNote" (their flag is cleared on landing).
    std::vector<NoteDropVOPtr> tutorialNotes;

private:
    std::vector<Falling> tutorialFalling;
    NoteDropVOPtr tutorialLetter;
    std::set<NoteDropVOPtr> acted;
    bool keyboardEnabled = true;
    bool armed = false;
    bool frozen = false;
    int frozenFrames = 0;
};

}  // namespace modeltest

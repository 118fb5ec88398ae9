#include <gtest/gtest.h>

#include "game/model/GameModelEvent.h"
#include "game/model/LevelHarness.h"
#include "game/model/levelData/LevelData.h"
#include "game/model/noteTypeActions/SunVO.h"
#include "game/model/progressionTracker/ProgressionTracker.h"
#include "game/model/scoreParser/ScoreNoteActionParser.h"
#include "game/model/scoreParser/ScoreParser.h"
#include "game/model/scoreParser/ScoreParserEvent.h"
#include "game/model/tutorial/TutorialModeVO.h"
#include "game/model/vo/InitViewComponentsVO.h"
#include "game/model/vo/LevelResultsVO.h"
#include "game/model/vo/NoteActionUpdateVO.h"
#include "game/model/vo/ScoreNoteActionVO.h"
#include "game/model/vo/ScoreParserVO.h"
#include "levelSelector/controller/LevelSelectorController.h"
#include "levelSelector/model/LevelSelectorModel.h"
#include "results/controller/ResultsController.h"
#include "results/model/ResultsModel.h"

using modeltest::Answer;
using modeltest::LevelHarness;

namespace {

class GameModelTest : public StoreSandbox {};

std::shared_ptr<const nlohmann::json> makeScore(int tempo, nlohmann::json steps) {
    return std::make_shared<const nlohmann::json>(nlohmann::json{{"tempo", tempo}, {"beatActions", steps}});
}

nlohmann::json step(int index = -1, const char* action = nullptr) {
    nlohmann::json s = {{"activeSamples", nlohmann::json::array()}};
    if (index >= 0) s["activeSamples"].push_back({{"name", "clavi-3-F"}, {"index", index}});
    if (action) s["action"] = action;
    return s;
}

LevelResultsVOPtr resultsOf(const LevelHarness& h) {
    if (!h.nextScene) return nullptr;
    EXPECT_TRUE(std::dynamic_pointer_cast<ResultsController>(h.nextScene->controller));
    auto model = std::dynamic_pointer_cast<ResultsModel>(h.nextScene->model);
    return model ? model->levelResultsVO() : nullptr;
}

// The beat clock follows the backing only while the policy the model was given says the music
// keeps time; it asks afresh every time.
TEST_F(GameModelTest, MusicTimeIsTheBackingsOnlyWhileTheGivenPolicySaysTheMusicKeepsTime) {
    modeltest::loadAssets({{"level4Backing", platform::AssetKind::Sound, "sounds/level4Backing.ogg"},
                           {"level4Melody", platform::AssetKind::Sound, "sounds/level4Melody.ogg"}});
    bool keepsTime = false;
    int asked = 0;
    LevelHarness h(4, modeltest::scoreFile(4), [&] {
        ++asked;
        return keepsTime;
    });
    h.begin();
    while (h.model && h.lastTick < 2) h.frame();
    ASSERT_TRUE(h.model);
    ASSERT_TRUE(h.model->backingChannel()->isPlaying());
    asked = 0;
    EXPECT_FALSE(h.model->musicTime());
    keepsTime = true;
    EXPECT_TRUE(h.model->musicTime());
    EXPECT_EQ(asked, 2);
}

TEST_F(GameModelTest, LevelOneEndToEndWithTutorialChainAndAScriptedPlayer) {
    modeltest::loadAssets({{"level1Backing", platform::AssetKind::Sound, "sounds/level1Backing.ogg"},
                           {"level1Melody", platform::AssetKind::Sound, "sounds/level1Melody.ogg"}});
    LevelHarness h(1, modeltest::scoreFile(1));
    // The thirteen letters after the tutorial chain.
    h.plan = {Answer::Perfect, Answer::Late,    Answer::Perfect, Answer::Perfect, Answer::Perfect,
              Answer::Perfect, Answer::Perfect, Answer::Wrong,   Answer::Missing, Answer::Perfect,
              Answer::Perfect, Answer::Perfect, Answer::Perfect};
    h.begin();

    // init: the view's data, then the fade-in; queueForStart: the "Start!" alert.
    auto types = h.types();
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types[0], "initViewComponents");
    EXPECT_EQ(types[1], "transitionIn");
    EXPECT_EQ(types[2], "alert");
    EXPECT_EQ(h.lastAlert->alertType, "button");
    EXPECT_EQ(h.lastAlert->buttonText, "Start!");
    EXPECT_EQ(h.lastAlert->message, "");
    auto view = h.all<InitViewComponentsVO>("initViewComponents")[0];
    EXPECT_EQ(view->level, 1);
    EXPECT_TRUE(view->environmentVOs.empty());
    ASSERT_EQ(view->flowerVOs.size(), 1u);
    // The start alert's button sent "gameStart", which started the level.
    EXPECT_EQ(types[3], "gameStart");
    EXPECT_EQ(h.count("progressTrackerUpdate"), 2);

    // Before tick 0 nothing sounds yet.
    while (h.model && h.lastTick < -1) h.frame();
    EXPECT_FALSE(h.model->melodyChannel()->sound());
    auto melodyAtStart = h.model;
    h.playToEnd();
    ASSERT_FALSE(h.model) << "the level did not hand over its results";

    // The tutorial chain: D, K and S, one step after another.
    ASSERT_EQ(h.tutorialNotes.size(), 3u);
    std::vector<std::string> chain;
    for (auto& n : h.tutorialNotes) chain.push_back(n->letterText);
    EXPECT_EQ(chain, (std::vector<std::string>{"D", "K", "S"}));
    EXPECT_FALSE(h.tutorialNotes[0]->arrowDirectionRight);
    EXPECT_TRUE(h.tutorialNotes[1]->arrowDirectionRight);
    EXPECT_FALSE(h.tutorialNotes[2]->arrowDirectionRight);
    EXPECT_EQ(h.tutorialNotes[0]->scoreNoteVO->noteType, "seed");
    auto steps = h.all<TutorialModeVO>("queueTutorial");
    ASSERT_EQ(steps.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(steps[i]->mode, i + 1);
        EXPECT_EQ(steps[i]->targetLetter, chain[i]);
    }
    EXPECT_EQ(h.count("tutorialComplete"), 3);
    // Each answer begins the next step at once: "tutorialComplete" is followed by
    // the next "queueTutorial" before the answer's own outcome.
    types = h.types();
    std::vector<std::size_t> completions;
    for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i] == "tutorialComplete") completions.push_back(i);
    ASSERT_EQ(completions.size(), 3u);
    EXPECT_EQ(types[completions[0] + 1], "queueTutorial");
    EXPECT_EQ(types[completions[1] + 1], "queueTutorial");
    EXPECT_NE(types[completions[2] + 1], "queueTutorial");

    // Every letter judged once, in the order they fell; the missed one as wrong.
    ASSERT_EQ(h.letters.size(), 16u);
    ASSERT_EQ(h.judgments.size(), 16u);
    int correct = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(h.judgments[i].first, h.letters[i]) << i;
        EXPECT_EQ(h.letters[i]->correctResponse, h.judgments[i].second) << i;
        correct += h.judgments[i].second;
    }
    EXPECT_EQ(correct, 14);
    EXPECT_FALSE(h.judgments[10].second);  // the wrong key
    EXPECT_FALSE(h.judgments[11].second);  // the letter let fall
    // The melody follows the last judgment.
    EXPECT_EQ(h.melodyVolumeAfterJudgment[9], 1);
    EXPECT_EQ(h.melodyVolumeAfterJudgment[10], 0);
    EXPECT_EQ(h.melodyVolumeAfterJudgment[11], 0);
    EXPECT_EQ(h.melodyVolumeAfterJudgment[12], 1);
    // Only caught target notes make action records: 3 tutorial + 11 caught.
    EXPECT_EQ(h.count("noteActionModelUpdate"), 14);

    // 120 steps: the score completes on tick 121.
    EXPECT_EQ(h.lastTick, 120);
    EXPECT_EQ(h.types().back(), "nextScene");
    EXPECT_EQ(h.count("gameComplete"), 1);

    auto results = resultsOf(h);
    ASSERT_TRUE(results);
    EXPECT_EQ(results->level, 1);
    EXPECT_EQ(results->accuracyPercentage, 87);  // 14 of 16
    EXPECT_EQ(results->longestStreak, 10);       // the tutorial chain and the next seven
    // The tutorial letters land in the eighth in which they are on time, so
    // D, K and S are all answered at zero error; then a perfect and a late
    // answer, five perfect ones, a wrong key, a missed letter and three perfect.
    EXPECT_DOUBLE_EQ(results->flowScore, 9.5);
    ASSERT_EQ(results->flowerData.size(), 1u);
    EXPECT_EQ(results->flowerData[0], view->flowerVOs[0]);
    EXPECT_EQ(results->flowerData[0]->accuracy, 87);

    // The tracks play on after the level closed.
    EXPECT_TRUE(melodyAtStart->backingChannel()->isPlaying());
    EXPECT_TRUE(melodyAtStart->melodyChannel()->isPlaying());
    EXPECT_EQ(melodyAtStart->melodyChannel()->soundTransform().volume, 1);
    melodyAtStart->backingChannel()->stop();
    melodyAtStart->melodyChannel()->stop();
}

TEST_F(GameModelTest, WeatherLevelAppendsEveryCaughtRecordToEveryFlower) {
    modeltest::setUpgrades({{"Sun", 3}, {"Rain", 2}});
    LevelHarness h(2, modeltest::scoreFile(2));
    h.begin();
    auto view = h.all<InitViewComponentsVO>("initViewComponents")[0];
    ASSERT_EQ(view->environmentVOs.size(), 2u);
    EXPECT_EQ(view->environmentVOs[0]->noteType, "sun");
    EXPECT_EQ(std::dynamic_pointer_cast<SunVO>(view->environmentVOs[0])->powerUpLevel, 3);
    EXPECT_EQ(view->environmentVOs[1]->noteType, "rain");
    ASSERT_EQ(view->flowerVOs.size(), 2u);
    h.playToEnd();
    ASSERT_FALSE(h.model);

    std::vector<std::shared_ptr<NoteActionVO>> expected;
    std::set<std::string> kinds;
    for (auto& update : h.all<NoteActionUpdateVO>("noteActionModelUpdate")) {
        const auto& record = update->noteActionVO;
        EXPECT_EQ(record->type, "action");
        kinds.insert(record->noteType);
        if (record->noteType != "seed" && record->noteType != "storm") expected.push_back(record);
        if (auto sun = std::dynamic_pointer_cast<SunVO>(record)) {
            EXPECT_EQ(sun->powerUpLevel, 3);
        }
    }
    EXPECT_TRUE(kinds.count("seed"));
    EXPECT_TRUE(kinds.count("grow"));
    EXPECT_TRUE(kinds.count("sun") || kinds.count("rain")) << "the level played no weather";
    auto results = resultsOf(h);
    ASSERT_TRUE(results);
    EXPECT_EQ(results->accuracyPercentage, 100);
    EXPECT_EQ(results->longestStreak, static_cast<int>(h.letters.size()));
    ASSERT_EQ(results->flowerData.size(), 2u);
    for (auto& flower : results->flowerData) {
        EXPECT_EQ(flower->lifecycle, expected);
        EXPECT_EQ(flower->accuracy, 100);
    }
}

TEST_F(GameModelTest, TutorialLetterBehindALetterWhoseWindowPassedCanStillBeAnswered) {
    // Step 4's letter has fallen while the keyboard was off and is still in
    // its window when step 5's tutorial letter lands (on tick 4, in its
    // on-time eighth) and the clock stops: it can only expire.
    nlohmann::json steps = nlohmann::json::array();
    for (int i = 0; i < 4; ++i) steps.push_back(step());
    steps.push_back(step(0));
    steps.push_back(step(5, "TUTORIAL:1"));
    for (int i = 0; i < 6; ++i) steps.push_back(step());
    LevelHarness h(1, makeScore(135, steps));
    h.plan = {Answer::Missing};
    h.begin();
    while (h.model && h.tutorialStartTicks.empty()) h.frame();
    ASSERT_TRUE(h.model);
    // It was judged as the next tick would have judged it, before the pause.
    ASSERT_EQ(h.judgments.size(), 1u);
    EXPECT_EQ(h.judgments[0].first, h.letters[0]);
    EXPECT_FALSE(h.judgments[0].second);
    EXPECT_EQ(h.tutorialStartTicks[0], 4);
    EXPECT_EQ(h.model->noteDropModel()->activeNoteDropVO(), h.letters[1]);
    h.playToEnd();
    ASSERT_EQ(h.judgments.size(), 2u);
    EXPECT_TRUE(h.judgments[1].second);
    EXPECT_EQ(h.count("tutorialComplete"), 1);
    auto results = resultsOf(h);
    ASSERT_TRUE(results);
    EXPECT_EQ(results->accuracyPercentage, 50);
}

TEST_F(GameModelTest, WrongKeysDuringATutorialAreIgnoredEntirely) {
    nlohmann::json steps = nlohmann::json::array();
    steps.push_back(step(0, "TUTORIAL:1"));
    for (int i = 0; i < 4; ++i) steps.push_back(step());
    LevelHarness h(1, makeScore(120, steps));
    h.tutorialPressDelayFrames = 1000000;  // the player only presses wrong keys here
    h.begin();
    while (h.model && h.tutorialStartTicks.empty()) h.frame();
    ASSERT_TRUE(h.model);
    std::size_t before = h.payloads.size();
    h.model->validateKeyboardAlpha({"Q"});
    h.model->validateKeyboardAlpha({"A", "S", "F"});
    EXPECT_EQ(h.payloads.size(), before);
    EXPECT_EQ(h.model->melodyVolume(), 0);
    // The clock stands still while the tutorial waits; only the garden's orbit
    // reports go on.
    int gardenBefore = h.count("gardenModelUpdate");
    for (int i = 0; i < 120; ++i) h.frame();
    EXPECT_EQ(h.count("gardenModelUpdate") - gardenBefore, 120);
    EXPECT_EQ(h.payloads.size() - before, 120u);
    EXPECT_EQ(h.lastTick, h.tutorialStartTicks[0]);
    // Any of the button's letters answers it.
    h.model->validateKeyboardAlpha({"S", "D", "F"});
    EXPECT_EQ(h.judgments.size(), 1u);
    EXPECT_TRUE(h.judgments[0].second);
    EXPECT_FALSE(h.model->isTutorialMode());
    EXPECT_EQ(h.model->melodyVolume(), 1);
}

TEST_F(GameModelTest, ScoreActionsAreSentOnTheirTicks) {
    nlohmann::json steps = nlohmann::json::array();
    for (int i = 0; i < 25; ++i) steps.push_back(step());
    steps[0]["action"] = "TORUS:7";
    steps[3]["action"] = "EYE:2";
    steps[5]["action"] = "COLOR:3,BOGUS:1";
    steps[20]["action"] = "TORUS:4";
    LevelHarness h(3, makeScore(120, steps));
    h.begin();
    h.playToEnd();
    // An action sent inside tick c comes before that tick's "metronomeUpdate".
    std::vector<std::pair<std::string, int>> sent;
    int tick = -10;
    for (const auto& p : h.payloads) {
        if (auto update = std::dynamic_pointer_cast<MetronomeUpdateVO>(p))
            tick = update->metronomeVO->eighthNoteCount + 1;
        if (auto vo = std::dynamic_pointer_cast<ScoreNoteActionVO>(p))
            sent.emplace_back(vo->type + ":" + std::to_string(vo->mode), tick);
    }
    EXPECT_EQ(sent,
              (std::vector<std::pair<std::string, int>>{
                  {"eyeUpdate:2", -7}, {"torusUpdate:7", -1}, {"colorUpdate:3", 4}, {"torusUpdate:4", 19}}));
    // Level 3 opens with two flowers and rain.
    auto view = h.all<InitViewComponentsVO>("initViewComponents")[0];
    EXPECT_EQ(view->flowerVOs.size(), 2u);
    ASSERT_EQ(view->environmentVOs.size(), 1u);
    EXPECT_EQ(view->environmentVOs[0]->noteType, "rain");
    // Nothing judged: accuracy 0, streak 0, flow with the whole allowance.
    auto results = resultsOf(h);
    ASSERT_TRUE(results);
    EXPECT_EQ(results->accuracyPercentage, 0);
    EXPECT_EQ(results->longestStreak, 0);
    EXPECT_DOUBLE_EQ(results->flowScore, 10);
    for (auto& f : results->flowerData) EXPECT_EQ(f->accuracy, 0);
}

// However many items a step's action holds, the model splits it once: the
// work of the frame that reads it grows with the items, not with their square.
// Every item still runs, a repeated key with its first item's value.
TEST_F(GameModelTest, AStepsActionIsSplitOnceHoweverManyItemsItHolds) {
    nlohmann::json steps = nlohmann::json::array();
    for (int i = 0; i < 25; ++i) steps.push_back(step());
    LevelHarness h(3, makeScore(120, steps));
    h.begin();
    std::vector<std::size_t> splits;
    for (int items : {1000, 4000}) {
        std::string action = "EYE:5";
        for (int i = 1; i < items; ++i) action += ",EYE:" + std::to_string(i % 7);
        auto note = std::make_shared<ScoreNoteVO>();
        note->action = action;
        const std::size_t before = ScoreNoteActionParser::itemsSplit();
        h.model->scoreParser()->dispatchEventWith(
            ScoreParserEvent::UPDATE, true, std::make_shared<ScoreParserVO>(ScoreParserEvent::ACTION, note));
        splits.push_back(ScoreNoteActionParser::itemsSplit() - before);
    }
    EXPECT_EQ(splits[0], 1000u);
    EXPECT_EQ(splits[1], 4 * splits[0]);
    const auto eyes = h.all<ScoreNoteActionVO>(GameModelEvent::EYE_UPDATE);
    ASSERT_EQ(eyes.size(), 5000u);
    EXPECT_TRUE(std::all_of(eyes.begin(), eyes.end(), [](const auto& vo) { return vo->mode == 5; }));
}

TEST_F(GameModelTest, RefusedScoreTellsThePlayerAndLeadsBackToTheLevelSelector) {
    // A player who has level 1 open, so that the level selector built below opens nothing.
    auto opened = std::make_shared<LevelHistoryVO>();
    opened->level = 1;
    opened->isLocked = false;
    DatabaseManager().updateUserLevelHistory({opened});
    auto before = DatabaseManager().getUserLevelHistory().size();
    LevelHarness h(4, makeScore(0, nlohmann::json::array()));
    h.begin();
    ASSERT_TRUE(h.lastAlert);
    EXPECT_EQ(h.lastAlert->alertType, "button");
    EXPECT_NE(h.lastAlert->message.find("Level 4"), std::string::npos);
    EXPECT_NE(h.lastAlert->message.find("tempo"), std::string::npos);
    EXPECT_EQ(h.count("initViewComponents"), 0);
    // queueForStart and the answers do nothing for a refused level.
    h.model->queueForStart();
    h.model->startGame();
    h.model->validateKeyboardAlpha({"D"});
    h.model->validateKeyboardSpaceBar();
    h.model->tutorialStart();
    for (int i = 0; i < 30; ++i) h.frame();
    EXPECT_EQ(h.count("alert"), 1);
    EXPECT_FALSE(h.nextScene);

    h.lastAlert->callback({});
    ASSERT_TRUE(h.nextScene);
    EXPECT_TRUE(std::dynamic_pointer_cast<LevelSelectorController>(h.nextScene->controller));
    EXPECT_TRUE(std::dynamic_pointer_cast<LevelSelectorModel>(h.nextScene->model));
    EXPECT_EQ(DatabaseManager().getUserLevelHistory().size(), before);
}

TEST_F(GameModelTest, ClosingReleasesEverythingAndStopsThePerFrameWork) {
    int modelsBefore = OrvaneModel::liveCount();
    std::weak_ptr<GardenModel> garden;
    {
        nlohmann::json steps = nlohmann::json::array();
        for (int i = 0; i < 3; ++i) steps.push_back(step(i));
        LevelHarness h(5, makeScore(150, steps));
        h.begin();
        garden = h.model->gardenModel();
        h.playToEnd();
        ASSERT_FALSE(h.model);
        // The results scene keeps the flowers; the level's models are gone.
        EXPECT_TRUE(garden.expired());
        std::size_t payloads = h.payloads.size();
        for (int i = 0; i < 10; ++i) h.frame();
        EXPECT_EQ(h.payloads.size(), payloads);
        auto results = resultsOf(h);
        ASSERT_TRUE(results);
        EXPECT_EQ(results->flowerData.size(), 2u);
        EXPECT_EQ(results->accuracyPercentage, 100);
    }
    EXPECT_EQ(OrvaneModel::liveCount(), modelsBefore);
}

}  // namespace

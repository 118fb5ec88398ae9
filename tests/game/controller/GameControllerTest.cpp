#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "database/DatabaseManager.h"
#include "framework/core/OrvaneController.h"
#include "framework/core/OrvaneModel.h"
#include "framework/core/OrvaneView.h"
#include "framework/ui/Backgrounder.h"
#include "framework/ui/Tutorial.h"
#include "framework/utils/ImageUtils.h"
#include "game/controller/GameController.h"
#include "game/model/GameModel.h"
#include "game/model/LevelHarness.h"
#include "game/model/ModelTestSupport.h"
#include "game/model/frequencyFerret/FrequencyFerretVO.h"
#include "game/model/levelData/NoteType.h"
#include "game/model/noteTypeActions/NoteActionVO.h"
#include "game/model/tutorial/TutorialModeVO.h"
#include "game/model/vo/FrequencyUpdateVO.h"
#include "game/model/vo/LevelResultsVO.h"
#include "game/model/vo/NoteActionUpdateVO.h"
#include "game/model/vo/ResponseOutcomeVO.h"
#include "game/model/vo/ScoreNoteActionVO.h"
#include "game/view/GameView.h"
#include "game/view/ViewTestSupport.h"
#include "game/view/animatedElements/Affirmations.h"
#include "game/view/animatedElements/AnimatedElementsManager.h"
#include "game/view/animatedElements/ColorInverter.h"
#include "game/view/animatedElements/HalfToneTorus.h"
#include "game/view/animatedElements/Oracle.h"
#include "game/view/animatedElements/environment/EnvironmentManger.h"
#include "game/view/animatedElements/eyeLids/EyeLids.h"
#include "game/view/animatedElements/garden/GardenManager.h"
#include "game/view/animatedElements/invaders/InvadersManager.h"
#include "game/view/keyboard/Keyboard.h"
#include "game/view/keyboard/KeyboardButton.h"
#include "game/view/letterDropper/LetterDropper.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/Runtime.h"
#include "platform/events/Event.h"
#include "platform/textures/Texture.h"
#include "platform/ui/Label.h"
#include "results/model/ResultsModel.h"
#include "support/ScriptedPlayer.h"
#include "support/StoreSandbox.h"

namespace {

constexpr double FRAME = 1.0 / 60;

// The game scene in process: the real controller, view and model on a test
// stage, with this fixture taking the root's part (it presses "Start!" and
// keeps the next scene) and a player at the keys.
class GameControllerTest : public viewtest::GameViewTest {
protected:
    void SetUp() override {
        viewtest::GameViewTest::SetUp();
        // A fixed benchmark, so the torus has its known size.
        DatabaseManager().updateBenchmark(500);
    }

    void start(int level, std::shared_ptr<const nlohmann::json> score = nullptr) {
        const std::string n = std::to_string(level);
        modeltest::loadAssets(
            {{"level" + n + "Backing", platform::AssetKind::Sound, "sounds/level" + n + "Backing.ogg"},
             {"level" + n + "Melody", platform::AssetKind::Sound, "sounds/level" + n + "Melody.ogg"}});
        modeltest::scoreFile(level);
        container_ = platform::make<OrvaneView>();
        stage_->addChild(container_);
        model_ = std::make_shared<GameModel>(level, stage_, native_, ImageUtils::appWidth(),
                                             platform::Runtime::musicKeepsTime);
        if (score) model_->setScore(std::move(score));
        // The root hears every payload first.
        model_->addEventListener("update", [this](platform::Event& e) {
            auto vo = e.dataAs<OrvaneVO>();
            if (!vo) return;
            types_.push_back(vo->type);
            if (vo->type == "queueTutorial") {
                tutorialLetter_ = std::dynamic_pointer_cast<TutorialModeVO>(vo)->targetLetter;
            } else if (vo->type == "alert") {
                if (auto alert = std::dynamic_pointer_cast<OrvaneAlertVO>(vo); alert->buttonText == "Start!")
                    startAlert_ = alert;
            } else if (vo->type == "nextScene") {
                next_ = std::dynamic_pointer_cast<OrvaneNextSceneVO>(vo);
                controller_.reset();
            }
        });
        controller_ = std::make_shared<GameController>();
        controller_->init(container_.get(), model_);
        view_ = controller_->view();
    }
    void pressStart() {
        ASSERT_TRUE(startAlert_);
        startAlert_->callback({});
    }
    void frame(double dt = FRAME) {
        viewtest::GameViewTest::frame(dt);
        platform::EnterFrameEvent nativeFrame(dt);
        native_->invokeListeners(nativeFrame);
        ++frames_;
    }
    void press(const std::string& key) {
        const int code = key.size() == 1 ? key[0] : 32;
        platform::KeyboardEvent event(platform::EventType::KEY_DOWN, code, code);
        stage_->broadcastKeyEvent(event);
    }
    LevelResultsVOPtr results() const {
        auto model = next_ ? std::dynamic_pointer_cast<ResultsModel>(next_->model) : nullptr;
        return model ? model->levelResultsVO() : nullptr;
    }
    AnimatedElementsManager& elements() const { return *view_->animatedElementsManager(); }

    std::shared_ptr<platform::NativeEventDispatcher> native_ =
        std::make_shared<platform::NativeEventDispatcher>();
    std::shared_ptr<OrvaneView> container_;
    std::shared_ptr<GameModel> model_;
    std::shared_ptr<GameController> controller_;
    std::shared_ptr<GameView> view_;
    std::shared_ptr<OrvaneAlertVO> startAlert_;
    std::shared_ptr<OrvaneNextSceneVO> next_;
    std::vector<std::string> types_;
    std::string tutorialLetter_;
    int frames_ = 0;
};

// The centre of a display object's bounds on the stage.
platform::Point centreOf(const platform::DisplayObject& object) {
    auto b = object.getBounds(nullptr);
    return {b.x + b.width / 2, b.y + b.height / 2};
}

TEST_F(GameControllerTest, TheViewStacksItsLayersAndTheModelIsStartedAfterIt) {
    start(1);
    ASSERT_TRUE(view_);
    ASSERT_EQ(view_->numChildren(), 5);
    EXPECT_TRUE(dynamic_cast<Backgrounder*>(view_->getChildAt(0)));
    EXPECT_EQ(view_->getChildAt(1), view_->animatedElementsManager().get());
    EXPECT_EQ(view_->getChildAt(2), view_->letterDropper().get());
    EXPECT_EQ(view_->getChildAt(3), view_->eyeLids().get());
    EXPECT_EQ(view_->getChildAt(4), view_->keyboard().get());
    EXPECT_EQ(view_->parent(), container_.get());
    // The dropper's lanes stand centred at the top of the stage.
    EXPECT_NEAR(view_->letterDropper()->y(), 0, 1e-9);
    auto lanes = view_->letterDropper()->guideLayer()->getBounds(nullptr);
    EXPECT_NEAR(lanes.x + lanes.width / 2, 256, 2);

    // The seven elements bottom to top, and the model's view data in them.
    auto& e = elements();
    ASSERT_EQ(e.numChildren(), 7);
    EXPECT_EQ(e.getChildAt(0), e.colorInverter().get());
    EXPECT_EQ(e.getChildAt(1), e.halfToneTorus().get());
    EXPECT_EQ(e.getChildAt(2), e.environmentManger().get());
    EXPECT_EQ(e.getChildAt(3), e.oracle().get());
    EXPECT_EQ(e.getChildAt(4), e.gardenManager().get());
    EXPECT_EQ(e.getChildAt(5), e.invaders().get());
    EXPECT_EQ(e.getChildAt(6), e.affirmations().get());
    EXPECT_EQ(e.eyeRadius(), static_cast<int>(384 * 0.45));
    EXPECT_EQ(e.oracle()->eyeRadius(), e.eyeRadius());
    EXPECT_DOUBLE_EQ(e.renderingRatio(), 3);
    // The torus is centred on the stage.
    auto torus = centreOf(*e.halfToneTorus().get());
    EXPECT_NEAR(torus.x, 256, 1);
    EXPECT_NEAR(torus.y, 192, 1);
    EXPECT_EQ(e.gardenManager()->numRings(), 1) << "level 1 has one flower";

    // init, then the "Start!" alert; nothing falls before it is pressed.
    ASSERT_GE(types_.size(), 3u);
    EXPECT_EQ(types_[0], "initViewComponents");
    EXPECT_EQ(types_.back(), "alert");
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(view_->letterDropper()->tokenLayer()->numChildren(), 0);
}

TEST_F(GameControllerTest, TheTorusIsSizedByTheStoredBenchmark) {
    struct Case {
        int benchmark;
        double ratio;
    };
    for (const Case& c :
         {Case{750, 2}, Case{900, 2}, Case{600, 2.5}, Case{500, 3}, Case{375, 4}, Case{300, 5}, Case{0, 5}}) {
        SCOPED_TRACE(c.benchmark);
        DatabaseManager().updateBenchmark(c.benchmark);
        auto layer = platform::make<AnimatedElementsManager>();
        EXPECT_DOUBLE_EQ(layer->renderingRatio(), c.ratio);
        layer->close();
        layer->dispose();
    }
}

// The whole level on screen: every letter answered on time through the
// keyboard, the tutorial hand over each tutorial key, the pop-up texts of a
// perfect play, and everything released when the scene is gone.
TEST_F(GameControllerTest, LevelOnePlayedOnScreenEndsInTheResultsAndLeavesNothingBehind) {
    const int objectsBefore = platform::DisplayObject::liveCount();
    const int texturesBefore = platform::Texture::liveCount();
    const auto schedule = scripted::schedule(1, scripted::perfect);
    start(1);
    pressStart();
    frames_ = 0;

    std::vector<std::string> shown;
    std::vector<platform::Point> handPoints;
    std::shared_ptr<Tutorial> lastHand;
    std::size_t next = 0;
    auto* keyboard = view_->keyboard().get();
    auto* picture = keyboard->keyboardDesktop();
    const double pictureX = picture->x(), pictureY = picture->y();
    while (controller_ && frames_ < 60 * 120) {
        frame();
        if (!controller_) break;
        while (next < schedule.presses.size() && schedule.presses[next].frame <= frames_)
            press(schedule.presses[next++].key);
        if (!view_ || view_->isDisposed()) break;
        if (auto hand = view_->tutorialHand(); hand && hand != lastHand) {
            lastHand = hand;
            handPoints.push_back(centreOf(*hand));
        }
        auto label = elements().affirmations()->label();
        if (label->visible() && (shown.empty() || shown.back() != label->text()))
            shown.push_back(label->text());
        else if (!label->visible() && !shown.empty() && shown.back() != "")
            shown.push_back("");
    }
    ASSERT_FALSE(controller_) << "the level did not end";
    auto res = results();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->accuracyPercentage, 100);
    EXPECT_EQ(res->longestStreak, 16);
    EXPECT_DOUBLE_EQ(res->flowScore, 10);

    // One hand per tutorial step, over the D, K and S keys of the picture.
    auto hand = Assets::MANAGER.getTexture("gestureHand");
    ASSERT_TRUE(hand);
    const double tw = hand->width(), th = hand->height();
    ASSERT_EQ(handPoints.size(), 3u);
    const std::vector<double> across = {20, 205, -5};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(handPoints[i].x, pictureX + tw / 2 + across[i], 3);
        EXPECT_NEAR(handPoints[i].y, pictureY + th / 2 + 37, 3);
    }
    // Sixteen answers at zero error: the coherence rises step by step, and
    // every second rise shows "+1 FLOW"; nothing drops.
    std::vector<std::string> texts;
    for (const auto& t : shown)
        if (!t.empty()) texts.push_back(t);
    ASSERT_FALSE(texts.empty());
    for (const auto& t : texts) EXPECT_EQ(t, Affirmations::FLOW_UP);

    // The view is gone with the scene (no fade-out), and with it every
    // display object, texture, tween and delayed call of the level.
    EXPECT_TRUE(view_->isDisposed());
    // The root empties the scene container when the next scene comes in.
    container_->removeChildren(0, -1, false);
    view_.reset();
    model_.reset();
    next_.reset();
    lastHand.reset();
    container_->removeFromParent(true);
    container_.reset();
    EXPECT_EQ(platform::TweenKit::numTweens(), 0);
    EXPECT_EQ(platform::Juggler::main().numObjects(), 0);
    EXPECT_EQ(platform::DisplayObject::liveCount(), objectsBefore);
    EXPECT_EQ(platform::Texture::liveCount(), texturesBefore);
}

TEST_F(GameControllerTest, OnAPhoneTheHandPointsAtTheRoundButtons) {
    useDevice(viewtest::PHONE);
    start(1);
    pressStart();
    while (!view_->tutorialHand() && frames_ < 60 * 20) frame();
    ASSERT_TRUE(view_->tutorialHand());
    auto hand = Assets::MANAGER.getTexture("gestureHand");
    auto* left = view_->keyboard()->leftButton();
    ASSERT_TRUE(left);
    // Mode 1: the left point, mirrored.
    auto p = centreOf(*view_->tutorialHand());
    EXPECT_NEAR(p.x, left->x() + left->width() / 2 - hand->width() / 2, 3);
    EXPECT_NEAR(p.y, left->y() + left->height() / 2 + hand->height() / 2, 3);
    // The keyboard takes presses again; the answer fades the hand out and drops it.
    press("D");
    EXPECT_FALSE(view_->tutorialHand());
    for (int i = 0; i < 30; ++i) frame();
    // Only the letter dropper and the lids stand above the animated layer again
    // (the next step's hand, if shown already, is a new one).
    EXPECT_LE(view_->numChildren(), 6);
}

// A player who answers only the tutorial letters, a moment after the hand
// shows. Returns the frames on which the hands showed; `longFrameAt` is a
// frame that lasts 0.25 s (the runtime's cap on one frame).
struct TutorialRun {
    bool completed = false;
    std::vector<int> handFrames;
};

class TutorialLockTest : public GameControllerTest {
protected:
    TutorialRun play(int level, std::shared_ptr<const nlohmann::json> score, int longFrameAt) {
        TutorialRun run;
        start(level, std::move(score));
        pressStart();
        frames_ = 0;
        std::shared_ptr<Tutorial> lastHand;
        int pressAt = -1;
        while (controller_ && frames_ < 60 * 180) {
            frame(frames_ + 1 == longFrameAt ? 0.25 : FRAME);
            if (!controller_) break;
            if (auto hand = view_->tutorialHand(); hand && hand != lastHand) {
                lastHand = hand;
                run.handFrames.push_back(frames_);
                pressAt = frames_ + 10;
            }
            if (frames_ == pressAt) press(tutorialLetter_);
        }
        run.completed = next_ != nullptr;
        lastHand.reset();
        if (container_) container_->removeFromParent(true);
        container_.reset();
        view_.reset();
        model_.reset();
        next_.reset();
        controller_.reset();
        platform::TweenKit::killAll();
        platform::Juggler::main().purge();
        return run;
    }
};

// One long frame just before a tutorial letter lands (a window drag or a
// focus change) carries it past its window; the level must still go on.
TEST_F(TutorialLockTest, ALongFrameBeforeATutorialLandingNeverLocksTheLevel) {
    struct Case {
        const char* name;
        int level;
        std::shared_ptr<const nlohmann::json> score;
        std::vector<int> framesBefore;
    };
    const std::vector<Case> cases = {
        {"level 1", 1, nullptr, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        // Queued steps close together, each letter right behind the last.
        {"queued steps",
         1,
         std::make_shared<const nlohmann::json>(modeltest::loadFixture("tutorialLevel.json")),
         {1, 5, 10, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plain = play(c.level, c.score, -1);
        ASSERT_TRUE(plain.completed);
        ASSERT_EQ(plain.handFrames.size(), 3u);
        for (int landing : plain.handFrames)
            for (int before : c.framesBefore) {
                SCOPED_TRACE(testing::Message()
                             << "long frame " << before << " frames before the landing on frame " << landing);
                auto run = play(c.level, c.score, landing - before);
                EXPECT_TRUE(run.completed);
                EXPECT_EQ(run.handFrames.size(), 3u);
            }
    }
}

// Payloads the model sends, one by one, and what reaches the screen.
TEST_F(GameControllerTest, RoutingOfBlinksBandsAndIgnoredPayloads) {
    start(1);
    auto lids = view_->eyeLids();
    auto blinking = [&] { return platform::TweenKit::isTweening(lids->topLid()); };
    auto outcome = [&](const char* type, const char* noteType) {
        auto note = std::make_shared<NoteDropVO>(1, 0.1);
        note->scoreNoteVO = std::make_shared<ScoreNoteVO>();
        note->scoreNoteVO->noteType = noteType;
        auto vo = std::make_shared<ResponseOutcomeVO>(type);
        vo->noteDropVO = note;
        model_->dispatchUpdate(vo);
    };
    struct Case {
        const char* type;
        const char* noteType;
        bool blinks;
    };
    for (const Case& c :
         {Case{"correctResponse", NoteType::GROW, false}, Case{"correctResponse", NoteType::SEED, true},
          Case{"correctResponse", NoteType::STORM, true}, Case{"correctResponse", NoteType::SUN, true},
          Case{"incorrectResponse", NoteType::SEED, false}}) {
        SCOPED_TRACE(std::string(c.type) + " " + c.noteType);
        outcome(c.type, c.noteType);
        frame();
        EXPECT_EQ(blinking(), c.blinks);
        for (int i = 0; i < 60; ++i) frame();
    }

    // Only the treble band reaches the torus; an eye action shows nothing.
    auto band = [&](const char* name) {
        auto vo = std::make_shared<FrequencyUpdateVO>("frequencyFerretUpdate");
        vo->frequencyFerretVO = std::make_shared<FrequencyFerretVO>();
        vo->frequencyFerretVO->name = name;
        vo->frequencyFerretVO->value = 0.2;
        model_->dispatchUpdate(vo);
    };
    for (int i = 0; i < 120; ++i) frame();
    const int tweens = platform::TweenKit::numTweens();
    band("low");
    model_->dispatchUpdate(std::make_shared<ScoreNoteActionVO>("eyeUpdate"));
    EXPECT_EQ(platform::TweenKit::numTweens(), tweens);
    band("ultraHigh");
    EXPECT_GT(platform::TweenKit::numTweens(), tweens);

    // Torus and colour actions set their modes.
    auto torus = std::make_shared<ScoreNoteActionVO>("torusUpdate");
    torus->mode = 4;
    model_->dispatchUpdate(torus);
    EXPECT_EQ(elements().halfToneTorus()->mode(), 4);
    auto color = std::make_shared<ScoreNoteActionVO>("colorUpdate");
    color->mode = 2;
    model_->dispatchUpdate(color);
    EXPECT_TRUE(elements().colorInverter()->visible());

    // A weather letter without its effect in the level (level 1 has none)
    // still grows the flowers and logs one line; nothing is thrown.
    auto action = std::make_shared<NoteActionUpdateVO>("noteActionModelUpdate");
    action->noteActionVO = std::make_shared<NoteActionVO>();
    action->noteActionVO->noteType = NoteType::SUN;
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(model_->dispatchUpdate(action));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Note type not found in dictionary: sun\n");

    // "gameComplete" closes the scene at once; nothing after it reaches the view.
    model_->dispatchUpdate(std::make_shared<OrvaneVO>("gameComplete"));
    EXPECT_TRUE(view_->isDisposed());
    EXPECT_FALSE(controller_);
    outcome("correctResponse", NoteType::SEED);
    band("ultraHigh");
}

// Each token reaches the line in the middle of the eighth note in which the
// model judges its letter exactly on time: the picture, the judging and the
// music on one clock, at three tempos, the first step's letter included.
TEST_F(GameControllerTest, EveryTokenLandsInItsOnTimeEighth) {
    for (int tempo : {80, 135, 200}) {
        SCOPED_TRACE(tempo);
        nlohmann::json steps = nlohmann::json::array();
        for (int i = 0; i < 12; ++i) {
            nlohmann::json s = {{"activeSamples", nlohmann::json::array()}};
            if (i % 3 == 0) s["activeSamples"].push_back({{"name", "clavi-3-F"}, {"index", 5 + i}});
            steps.push_back(s);
        }
        auto score =
            std::make_shared<const nlohmann::json>(nlohmann::json{{"tempo", tempo}, {"beatActions", steps}});
        container_ = platform::make<OrvaneView>();
        stage_->addChild(container_);
        model_ = std::make_shared<GameModel>(1, stage_, native_, ImageUtils::appWidth(),
                                             platform::Runtime::musicKeepsTime);
        model_->setScore(score);
        model_->addEventListener("update", [this](platform::Event& e) {
            auto vo = e.dataAs<OrvaneVO>();
            if (vo && vo->type == "alert") startAlert_ = std::dynamic_pointer_cast<OrvaneAlertVO>(vo);
            if (vo && vo->type == "nextScene") controller_.reset();
        });
        controller_ = std::make_shared<GameController>();
        controller_->init(container_.get(), model_);
        view_ = controller_->view();
        pressStart();
        auto* dropper = view_->letterDropper().get();
        std::vector<NoteDropVOPtr> landed;
        std::map<NoteDropVOPtr, double> landedAt;
        double now = 0;
        int errors = 0;
        while (controller_ && now < 60) {
            // Which notes are falling, before this frame moves them.
            std::vector<NoteDropVOPtr> falling(model_->noteDropModel()->queue().begin(),
                                               model_->noteDropModel()->queue().end());
            frame();
            now += FRAME;
            if (!controller_) break;
            for (const auto& note : falling) {
                Letter* token = dropper->tokenOf(note);
                if (!token || landedAt.count(note)) continue;
                if (token->y() >= dropper->targetPoint().y - dropper->tokenLayer()->y() - 1e-6) {
                    landedAt[note] = now;
                    landed.push_back(note);
                    // On the frame it lands, the letter is judged exactly on time.
                    if (std::abs(note->passedTime - note->targetTime) > 1e-9) ++errors;
                    EXPECT_NEAR(note->passedTime, note->targetTime, 1e-9) << "letter " << landed.size();
                }
            }
        }
        EXPECT_EQ(landed.size(), 4u);
        EXPECT_EQ(errors, 0);
        if (controller_) controller_.reset();
        container_->removeFromParent(true);
        platform::TweenKit::killAll();
        platform::Juggler::main().purge();
    }
}

}  // namespace

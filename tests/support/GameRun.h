#pragma once

// The whole game in this process, headless, on the fixed step: a data
// directory of its own holding a record that has seen a launch (so no
// calibration runs) with a chosen benchmark, the real runtime under a device
// profile, the real application and its scenes, and the sound on the mixer's
// silent clock. Screenshot tests and the game-screen benchmark use it to reach
// a level and drive it frame by frame.
// No test framework here: the benchmarks include it too.

#include <GLES2/gl2.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/Quorvale.h"
#include "core/QuorvaleRoot.h"
#include "database/DatabaseManager.h"
#include "framework/consts/QuorvaleConsts.h"
#include "framework/core/OrvaneView.h"
#include "framework/ui/Alerter.h"
#include "game/model/GameModel.h"
#include "game/model/levelData/NoteType.h"
#include "game/model/metronome/Metronome.h"
#include "game/model/noteDropModel/NoteDropModel.h"
#include "game/view/GameView.h"
#include "game/view/keyboard/Keyboard.h"
#include "levelSelector/model/LevelHistoryVO.h"
#include "levelSelector/model/LevelSelectorModel.h"
#include "platform/app/KeyMap.h"
#include "platform/app/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/render/Painter.h"
#include "platform/storage/LocalStore.h"
#include "platform/ui/TextButton.h"
#include "splash/model/SplashModel.h"
#include "splash/view/SplashView.h"
#include "support/LevelTiles.h"

class GameRun {
public:
    static constexpr double kFrame = 1.0 / 60;

    // Levels 1 to `openLevels` are open in the record.
    explicit GameRun(const std::string& device, int openLevels = 8, int benchmark = 750) : device_(device) {
        std::string pattern = (std::filesystem::temp_directory_path() / "brisolen-run-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error_ = "no temporary directory";
            return;
        }
        dataHome_ = pattern;
        if (const char* old = std::getenv("XDG_DATA_HOME")) oldDataHome_ = old, hadDataHome_ = true;
        setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
        platform::LocalStore::forgetOpenStores();
        {
            DatabaseManager db;
            std::vector<LevelHistoryVOPtr> history;
            for (int level = 1; level <= openLevels; ++level) {
                auto entry = std::make_shared<LevelHistoryVO>();
                entry->level = level;
                entry->isLocked = false;
                entry->visited = true;
                history.push_back(entry);
            }
            db.updateTogether([&] {
                db.updateNumVisits(1);
                db.updateBenchmark(benchmark);
                db.updateUserLevelHistory(history);
            });
        }
        platform::LocalStore::forgetOpenStores();

        // No audio device: the mixer then runs on its silent clock, which mixes
        // exactly the frame's step inside the frame. A device would play in real
        // time while these frames run faster, and the music's spectrum, which
        // the ring of dots follows, would fall out of step with the level.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) oldAudioDriver_ = old, hadAudioDriver_ = true;
        setenv("SDL_AUDIODRIVER", "silent-clock", 1);
        platform::RuntimeOptions options;
        options.device = device;
        options.frames = 1L << 40;  // a fixed step, and no end but ours
        runtime_ = std::make_unique<platform::Runtime>(options);
        if (!runtime_->init()) {
            error_ = runtime_->error();
            return;
        }
        QuorvaleConsts::initialise();
        app_ = platform::make<Quorvale>(runtime_.get());
        runtime_->overlay()->addChild(app_);
        app_->launch();
    }

    ~GameRun() {
        if (app_) app_->dispose();
        app_.reset();
        runtime_.reset();
        platform::LocalStore::forgetOpenStores();
        if (hadAudioDriver_)
            setenv("SDL_AUDIODRIVER", oldAudioDriver_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        if (hadDataHome_)
            setenv("XDG_DATA_HOME", oldDataHome_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        if (!dataHome_.empty()) std::filesystem::remove_all(dataHome_, ec);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    platform::Runtime& runtime() { return *runtime_; }
    QuorvaleRoot* root() const { return app_ ? app_->quorvaleRoot() : nullptr; }
    long frames() const { return runtime_ ? runtime_->frameCount() : 0; }

    template <class T>
    std::shared_ptr<T> currentModel() const {
        return root() ? std::dynamic_pointer_cast<T>(root()->currentModel()) : nullptr;
    }
    // The scene's view: the one child of the root's scene container.
    platform::DisplayObject* sceneView() const {
        if (!root() || !root()->sceneView() || root()->sceneView()->numChildren() == 0) return nullptr;
        return root()->sceneView()->getChildAt(0);
    }

    // One frame. Drawn only when asked; then the GPU's work is finished inside
    // the frame, since under the offscreen driver the swap does not wait for it.
    void frame(bool draw = false) {
        runtime_->setDrawing(draw);
        runtime_->step();
        if (draw) glFinish();
    }
    // Frames until `done` holds (checked before each); false when maxFrames pass first.
    bool runUntil(const std::function<bool()>& done, int maxFrames, bool draw = false) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            frame(draw);
        }
        return done();
    }
    void run(int count, bool draw = false) {
        for (int i = 0; i < count; ++i) frame(draw);
    }

    // Draws the current state and writes it as PNG.
    bool screenshot(const std::string& path) {
        runtime_->render();
        glFinish();
        return runtime_->writeScreenshot(path);
    }

    // Draws the current state again, with the painter's batches moved to their
    // kind's as always or drawn in the order given, and reads the frame back.
    std::vector<std::uint8_t> drawnPixels(bool reorder) {
        std::vector<std::uint8_t> pixels;
        platform::Painter* painter = runtime_->painter();
        if (!painter) return pixels;
        painter->setReordering(reorder);
        runtime_->render();
        painter->setReordering(true);
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        pixels.resize(static_cast<std::size_t>(viewport[2]) * viewport[3] * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // A finger down and up on a stage point, between frames.
    void tap(double x, double y) {
        runtime_->pointerDown(x, y);
        runtime_->pointerUp(x, y);
    }
    void tapCentreOf(platform::DisplayObject& object) {
        auto bounds = object.getBounds(runtime_->stage().get());
        tap(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
    }
    // A key down and up, as an input script names it ("k", "SPACE", "ENTER").
    void press(const std::string& name) {
        auto key = platform::KeyMap::fromName(name);
        if (!key) return;
        runtime_->keyDown(*key);
        runtime_->keyUp(*key);
    }

    // From the launch to the level's "Start!" pressed, as a player goes: the
    // splash's Start, the level's tile on the level selector, the alert's
    // button. False when a step does not come within its time. With
    // `drawAlert` the frames while "Start!" shows are drawn, as the game draws them.
    bool openLevel(int level, bool drawAlert = false) {
        auto splashShown = [&] {
            auto* splash = dynamic_cast<SplashView*>(sceneView());
            return currentModel<SplashModel>() && splash && splash->startButton() &&
                   splash->startButton()->visible() && splash->startButton()->touchable();
        };
        if (!runUntil(splashShown, 1200)) return fail("the splash did not show");
        run(60);  // its fade-in
        tapCentreOf(*dynamic_cast<SplashView*>(sceneView())->startButton());
        if (!runUntil([&] { return currentModel<LevelSelectorModel>() != nullptr; }, 600))
            return fail("Start did not open the level selector");
        run(testsupport::kLevelTilesRestFrames);
        const auto tile = testsupport::levelTilePoint(device_, level);
        tap(tile.x, tile.y);
        if (!runUntil([&] { return currentModel<GameModel>() != nullptr; }, 600))
            return fail("the level's tile did not open the level");
        auto alertShown = [&] {
            auto alerter = root()->alerter();
            return alerter && alerter->button() && alerter->button()->stage() && alerter->button()->visible();
        };
        if (!runUntil(alertShown, 600)) return fail("no \"Start!\" alert");
        run(30, drawAlert);
        tapCentreOf(*root()->alerter()->button());
        frame();
        return true;
    }

    // A player who answers every target letter in the eighth note in which it
    // is judged exactly on time (a tutorial letter once its step shows, unless
    // told to wait) and lets distractors pass: call it before each frame of the level.
    void playPerfectly(bool answerTutorial = true) {
        auto model = currentModel<GameModel>();
        if (!model || !model->noteDropModel()) return;
        if (!answerTutorial && model->isTutorialMode()) return;
        auto note = model->noteDropModel()->activeNoteDropVO();
        if (!note || !note->scoreNoteVO || !NoteType::isTarget(note->scoreNoteVO->noteType)) return;
        if (note->responseTimeAccuracy() > 1e-9) return;
        // A press while the keyboard waits for a tutorial letter to land is ignored: try again.
        if (note.get() == lastAnswered_ && frames() - lastAnswerFrame_ < 10) return;
        lastAnswered_ = note.get();
        lastAnswerFrame_ = frames();
        if (QuorvaleConsts::IS_WEB_MODE()) {
            press(note->letterText.empty()
                      ? std::string()
                      : std::string(1, static_cast<char>(std::tolower(note->letterText[0]))));
        } else if (auto* view = gameView(); view && view->keyboard()) {
            auto* button =
                note->arrowDirectionRight ? view->keyboard()->rightButton() : view->keyboard()->leftButton();
            if (button) tapCentreOf(*button);
        }
    }

    GameView* gameView() const { return dynamic_cast<GameView*>(sceneView()); }

private:
    const void* lastAnswered_ = nullptr;
    long lastAnswerFrame_ = -100;

    bool fail(const std::string& why) {
        error_ = why;
        return false;
    }

    std::string device_;
    std::filesystem::path dataHome_;
    std::string oldDataHome_;
    bool hadDataHome_ = false;
    std::string oldAudioDriver_;
    bool hadAudioDriver_ = false;
    std::string error_;
    std::unique_ptr<platform::Runtime> runtime_;
    std::shared_ptr<Quorvale> app_;
};

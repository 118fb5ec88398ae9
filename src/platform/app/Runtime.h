#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/FrameDriver.h"
#include "platform/app/InputScript.h"
#include "platform/app/KeyMap.h"
#include "platform/app/RuntimeOptions.h"
#include "platform/app/TouchProcessor.h"
#include "platform/display/Geometry.h"
#include "platform/events/EventDispatcher.h"

union SDL_Event;

namespace platform {

class GLContext;
class Painter;
class Sprite;
class Stage;

// The application runtime: one SDL window with a GLES2 context, the display
// framework's stage, and the one-thread loop that drives them.
//
// Spaces: the native space is the device's screen in pixels (the simulated
// screen under --device; 1024 x 768 on the desktop). The stage, at the logical
// size the game sets, is drawn into the viewport, a rectangle of the native
// space; the overlay is drawn in native pixels on top of the stage.
//
// A frame: pending input, then, while the display framework runs: the frame
// hooks, the native "enterFrame", the stage's "enterFrame", the frame
// scheduler, the layout of every object changed meanwhile
// (DisplayObject::settleLayouts), drawing, swap. Stopped (deactivated), none
// of that happens.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime being run, or null.
    static Runtime* current();
    // Whether the main mixer's play positions are a clock worth following: where
    // it plays by itself in real time beside a real-time frame driver, or where it
    // moves by exactly the frames' time (the frame clock under the fixed step).
    // Frames fed by hand, with a device playing on in real time beside them, and
    // no runtime at all, keep to frame time.
    static bool musicKeepsTime();

    // Applies the device profile and fills Environment, opens the window and the
    // GL context, makes the stage. False (with the reason in error()) when the
    // window or the context cannot be made, or the input script cannot be read.
    bool init();
    const std::string& error() const { return error_; }

    // init() if needed, then started (where the game's start-up runs), then the
    // loop until the window closes or --frames is reached. Returns the exit
    // code: 0 on a normal end, 1 (after one line on stderr) on a failure.
    int run(const std::function<void(Runtime&)>& started = {});

    // One frame of the loop, without polling SDL (run() polls, then steps).
    void step();
    // What the loop does with one SDL event.
    void handleEvent(const SDL_Event& event);
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    long frameCount() const { return frame_; }

    const RuntimeOptions& options() const { return options_; }

    // ---- display framework
    const std::shared_ptr<Stage>& stage() const { return stage_; }
    // The logical stage size in points.
    void setStageSize(double width, double height);
    // Where the stage is drawn, in native pixels. Until one is set, the stage is
    // fitted into the native area, centred, keeping its aspect ratio.
    void setViewport(const Rectangle& viewport);
    const Rectangle& viewport() const { return viewport_; }
    // Viewport pixels per stage point (horizontally).
    double contentScaleFactor() const;
    // A sprite drawn above the stage in native pixels, there before the game's
    // root is (the launch picture and the loader bar live in it).
    const std::shared_ptr<Sprite>& overlay() const { return overlay_; }
    int nativeWidth() const { return nativeWidth_; }
    int nativeHeight() const { return nativeHeight_; }

    // Starts and stops the display framework (no frame events, no scheduler,
    // no drawing while stopped). Both are idempotent.
    void start();
    void stop();
    bool isStarted() const { return started_; }

    // The application gains or loses the foreground: starts or stops the
    // display framework and sends "activate" or "deactivate" on events(), once
    // per change.
    void setActive(bool active);
    bool isActive() const { return active_; }
    const std::shared_ptr<NativeEventDispatcher>& events() const { return events_; }

    void setFrameDriver(std::unique_ptr<FrameDriver> driver);
    // How long the latest frame really took, from the start of the one before it to its own
    // start (drawing and the finished swap included), whatever time the frame driver reported.
    double realFrameTime() const { return realFrameTime_; }
    // Test hook: the clock (in seconds) that realFrameTime() reads, SDL's performance counter
    // when empty.
    void setRealClock(std::function<double()> seconds) { realClock_ = std::move(seconds); }
    FrameDriver& frameDriver() { return *driver_; }

    // ---- input, in the forms SDL and input scripts deliver it
    void keyDown(const KeyInfo& key);
    void keyUp(const KeyInfo& key);
    // Pointer at stage points; the mouse is one finger.
    void pointerDown(double stageX, double stageY);
    void pointerMove(double stageX, double stageY);
    void pointerUp(double stageX, double stageY);
    // Window coordinates (SDL's) to stage points: through the window's
    // scale-down, then the viewport.
    Point windowToStage(double windowX, double windowY) const;

    // Draws the current state into the back buffer (no time passes).
    void render();
    // Makes now the pictures that the flattened sprites inside `object` (on
    // this runtime's stage) will show in its frames, visible or not; returns
    // how many render targets that made (Painter::prepareFlattened).
    int prepareFlattened(DisplayObject& object);
    // Whether step() draws and swaps. Headless tools that want the pictures of
    // a few frames only turn it off in between; time, input and sound run on
    // alike.
    void setDrawing(bool drawing) { drawing_ = drawing; }
    bool isDrawing() const { return drawing_; }
    // Writes the back buffer as PNG; false (after a log line) on failure.
    bool writeScreenshot(const std::string& path);
    GLContext* context() const { return context_.get(); }
    // The painter that draws the frames (its counters are the last frame's); null without a window.
    const Painter* painter() const { return painter_.get(); }
    Painter* painter() { return painter_.get(); }

private:
    void applyAction(const InputAction& action);
    void updateScaleFactor();
    void sendKey(const char* type, const KeyInfo& key);

    RuntimeOptions options_;
    std::string error_;
    bool initialized_ = false;
    bool videoStarted_ = false;
    bool quit_ = false;
    bool headless_ = false;
    bool errorReported_ = false;  // the failure's line is already on stderr
    double realNow() const;
    std::function<double()> realClock_;
    bool frameStarted_ = false;  // lastFrameStart_ holds the start of a frame
    double lastFrameStart_ = 0;
    double realFrameTime_ = 0;
    bool started_ = true;
    bool active_ = true;
    bool drawing_ = true;
    long frame_ = 0;
    int nativeWidth_ = 1024;
    int nativeHeight_ = 768;
    bool viewportSet_ = false;
    Rectangle viewport_{0, 0, 1024, 768};
    std::optional<InputScript> script_;
    std::unique_ptr<FrameDriver> driver_;
    std::unique_ptr<GLContext> context_;
    std::unique_ptr<Painter> painter_;
    std::shared_ptr<Stage> stage_;
    std::shared_ptr<Sprite> overlay_;
    std::shared_ptr<NativeEventDispatcher> events_;
    TouchProcessor touches_;
};

}  // namespace platform

#include "platform/app/Runtime.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/anim/Juggler.h"
#include "platform/app/AppIdentity.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/Environment.h"
#include "platform/app/NativeStage.h"
#include "platform/app/Random.h"
#include "platform/audio/SoundMixer.h"
#include "platform/display/Stage.h"
#include "platform/render/GLContext.h"
#include "platform/render/Painter.h"
#include "platform/render/Screenshot.h"
#include "platform/textures/AtlasPages.h"

namespace platform {

namespace {

Runtime* gCurrent = nullptr;

// The desktop runs the game in a window of its own size, whatever the display.
constexpr int kDesktopWidth = 1024;
constexpr int kDesktopHeight = 768;
constexpr double kFrameRate = 60;
// Every random source of a fixed-step run starts from this, so the run's pictures, output and
// record repeat exactly.
constexpr std::uint64_t kFixedStepSeed = 20240601;

bool headlessVideo() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Whether the screenshot can be written, tried before the run rather than found out after it.
bool canWriteFile(const std::string& path, std::string* why) {
    std::error_code ec;
    bool existed = std::filesystem::exists(path, ec);
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) {
        *why = std::strerror(errno);
        return false;
    }
    std::fclose(file);
    if (!existed) std::filesystem::remove(path, ec);
    return true;
}

// Pictures, decoded files and the renderer's textures are blocks of megabytes that come and go
// as scenes change. glibc's allocator raises its threshold for mapping a block apart each time
// one such block is freed, after which the next ones land in the heap, whose freed middle is
// never given back: the peak of each scene change would stay resident for the rest of the run.
// A fixed threshold keeps every large block in a mapping of its own, returned when it is freed.
void keepLargeBlocksApart() {
#ifdef __GLIBC__
    static bool done = false;
    if (done) return;
    done = true;
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

Rectangle fitCentred(double width, double height, double areaWidth, double areaHeight) {
    if (width <= 0 || height <= 0) return {0, 0, areaWidth, areaHeight};
    double scale = std::min(areaWidth / width, areaHeight / height);
    double w = width * scale, h = height * scale;
    return {(areaWidth - w) / 2, (areaHeight - h) / 2, w, h};
}

}  // namespace

Runtime::Runtime(RuntimeOptions options)
    : options_(std::move(options)),
      stage_(make<Stage>(kDesktopWidth, kDesktopHeight)),
      overlay_(make<Sprite>()),
      events_(std::make_shared<NativeEventDispatcher>()),
      touches_(stage_) {
    if (options_.fixedStep()) {
        driver_ = std::make_unique<FixedFrameDriver>(1.0 / kFrameRate);
        seedRandom(kFixedStepSeed);
    } else {
        driver_ = std::make_unique<ClockFrameDriver>();
    }
    gCurrent = this;
}

Runtime::~Runtime() {
    // Textures and buffers are released while their context is still current.
    if (context_) context_->makeCurrent();
    overlay_->dispose();
    stage_->dispose();
    overlay_.reset();
    stage_.reset();
    painter_.reset();
    context_.reset();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (gCurrent == this) gCurrent = nullptr;
}

Runtime* Runtime::current() {
    return gCurrent;
}

bool Runtime::musicKeepsTime() {
    if (gCurrent == nullptr) return false;
    const FrameDriver& driver = gCurrent->frameDriver();
    if (driver.paced()) return true;
    const SoundMixer* mixer = SoundMixer::mainIfMade();
    return driver.fixedStep() && mixer != nullptr && mixer->onFrameClock();
}

bool Runtime::init() {
    if (initialized_) return error_.empty();
    initialized_ = true;
    const DeviceProfile* profile = DeviceProfile::find(options_.device);
    if (profile == nullptr) {
        error_ = "unknown device '" + options_.device + "'; known: " + DeviceProfile::names();
        return false;
    }
    if (!options_.screenshot.empty()) {
        std::string why;
        if (!canWriteFile(options_.screenshot, &why)) {
            error_ = "cannot write screenshot " + options_.screenshot + ": " + why;
            return false;
        }
    }
    if (!options_.input.empty()) {
        std::error_code ec;
        if (!std::filesystem::exists(options_.input, ec)) {
            error_ = "no input script at " + options_.input;
            return false;
        }
        script_ = InputScript::load(options_.input);
        if (!script_) {
            // The script's loader has already said what is wrong with it.
            errorReported_ = true;
            error_ = "cannot read input script " + options_.input;
            return false;
        }
    }
    // Without a display SDL falls back to drawing offscreen, and the game would run unseen until
    // killed; headless runs ask for that driver by name.
    const char* requestedDriver = SDL_getenv("SDL_VIDEODRIVER");
    bool headlessRequested = requestedDriver != nullptr && *requestedDriver != '\0';
    const std::string noDisplay =
        "no display found: neither DISPLAY nor WAYLAND_DISPLAY is set (SDL_VIDEODRIVER=offscreen runs "
        "headless)";
#ifdef __linux__
    auto unset = [](const char* name) {
        const char* value = SDL_getenv(name);
        return value == nullptr || *value == '\0';
    };
    // Asked before SDL looks, so that its probing adds no lines of its own.
    if (!headlessRequested && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
        error_ = noDisplay;
        return false;
    }
#endif
    keepLargeBlocksApart();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("cannot start video: ") + SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    headless_ = headlessVideo();
    if (headless_ && !headlessRequested) {
        error_ = noDisplay;
        return false;
    }
    // Under the fixed step the sound moves by the frames' time too, not by the device's: the
    // beat clock follows the music, and a headless run must be the same every time.
    SoundMixer::preferFrameClock(headless_ && driver_->fixedStep());

    // The screen the game sees, filled before any of its code runs.
    int displayWidth = kDesktopWidth, displayHeight = kDesktopHeight;
    SDL_Rect usable{0, 0, 0, 0};
    const bool headless = headless_;
    if (!headless) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            displayWidth = mode.w;
            displayHeight = mode.h;
        }
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, displayWidth, displayHeight};
    }
    Environment& env = Environment::current();
    profile->apply(env, displayWidth, displayHeight);
    env.frameRate = kFrameRate;
    env.stage = stage_;
    nativeWidth_ = profile->isDesktop() ? kDesktopWidth : profile->screenWidth;
    nativeHeight_ = profile->isDesktop() ? kDesktopHeight : profile->screenHeight;
    if (!viewportSet_)
        viewport_ = fitCentred(stage_->stageWidth(), stage_->stageHeight(), nativeWidth_, nativeHeight_);
    updateScaleFactor();

    // A simulated screen larger than the display is shown scaled down; headless
    // runs draw it at full size.
    double windowScale = 1;
    if (!headless && usable.w > 0 && usable.h > 0) {
        windowScale = std::min({1.0, usable.w * 0.95 / nativeWidth_, usable.h * 0.9 / nativeHeight_});
    }
    GLContext::Options gl;
    gl.title = kAppIdentity.windowTitle;
    gl.width = std::max(1, static_cast<int>(std::lround(nativeWidth_ * windowScale)));
    gl.height = std::max(1, static_cast<int>(std::lround(nativeHeight_ * windowScale)));
    gl.antiAliasing = 4;
    gl.multisampleInSoftware = options_.multisampleInSoftware;
    gl.visible = !headless;
    context_ = GLContext::create(gl, &error_);
    if (!context_) return false;
    error_.clear();
    // Vsync where the driver has it; paced drivers wait out the rest anyway.
    SDL_GL_SetSwapInterval(1);
    painter_ = std::make_unique<Painter>();
    // Four small programs, compiled before the first frame rather than in the frame that first
    // needs one: a filter's first use mid-level would otherwise stall that frame.
    painter_->prepare();
    return true;
}

int Runtime::run(const std::function<void(Runtime&)>& started) {
    if (!init()) {
        if (!errorReported_) std::fprintf(stderr, "%s: %s\n", kAppIdentity.name, error_.c_str());
        return 1;
    }
    if (started) started(*this);
    while (!quit_) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handleEvent(event);
        if (quit_) break;
        std::uint64_t frameStart = SDL_GetPerformanceCounter();
        step();
        if (driver_->paced() && !quit_) {
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
            double rest = 1.0 / kFrameRate - spent;
            if (rest > 0.001) SDL_Delay(static_cast<Uint32>(rest * 1000));
        }
    }
    if (!options_.screenshot.empty()) {
        // The last frame again: no time has passed since it was drawn.
        render();
        if (!writeScreenshot(options_.screenshot)) return 1;
    }
    return 0;
}

void Runtime::step() {
    if (options_.frames >= 0 && frame_ >= options_.frames) {
        quit_ = true;
        return;
    }
    if (script_) {
        for (const InputAction& action : script_->take(frame_)) applyAction(action);
        // "quit" ends the run before its frame, as a closed window would.
        if (quit_) return;
    }
    if (started_) {
        const double now = realNow();
        realFrameTime_ = frameStarted_ ? now - lastFrameStart_ : 1.0 / kFrameRate;
        frameStarted_ = true;
        lastFrameStart_ = now;
        double passed = driver_->nextFrame();
        FrameHooks::run(passed);
        EnterFrameEvent nativeFrame(passed);
        NativeStage::instance()->dispatchEvent(nativeFrame);
        auto stage = stage_;  // a listener may not end the stage's life mid-frame
        stage->advanceTime(passed);
        Juggler::main().advanceTime(passed);
        // The update pass ends with layout: everything changed this frame lays out before the
        // frame draws. Pictures added this frame to pages already on the GPU (the layouts' texts
        // among them) go up now, in the frame that made them (a scene's build, a curtain), not
        // in the first frame that shows them.
        if (context_) {
            context_->makeCurrent();
            if (drawing_) DisplayObject::settleLayouts();
            AtlasPages::sendPending();
        }
        if (context_ && drawing_) {
            render();
            context_->swap();
            // The software renderer behind the offscreen drivers draws only when made to: without
            // this, hundreds of frames queue up and draw at once later, and no frame time is real.
            if (headless_) context_->finish();
        }
    }
    ++frame_;
    if (options_.frames >= 0 && frame_ >= options_.frames) quit_ = true;
}

double Runtime::realNow() const {
    if (realClock_) return realClock_();
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void Runtime::render() {
    if (!context_ || !painter_) return;
    context_->makeCurrent();
    // The painter's space is the native screen; the stage sits in the viewport.
    painter_->beginFrame(context_->width(), context_->height(), nativeWidth_, nativeHeight_, stage_->color());
    double sx = stage_->stageWidth() > 0 ? viewport_.width / stage_->stageWidth() : 1;
    double sy = stage_->stageHeight() > 0 ? viewport_.height / stage_->stageHeight() : 1;
    painter_->mutableState().modelview =
        Matrix::scaling(sx, sy).concat(Matrix::translation(viewport_.x, viewport_.y));
    painter_->drawObject(*stage_);
    painter_->mutableState().modelview = Matrix{};
    if (overlay_->numChildren() > 0) painter_->drawObject(*overlay_);
    painter_->endFrame();
}

int Runtime::prepareFlattened(DisplayObject& object) {
    if (!context_ || !painter_) return 0;
    context_->makeCurrent();
    double sx = stage_->stageWidth() > 0 ? viewport_.width / stage_->stageWidth() : 1;
    double sy = stage_->stageHeight() > 0 ? viewport_.height / stage_->stageHeight() : 1;
    return painter_->prepareFlattened(
        object, Matrix::scaling(sx, sy).concat(Matrix::translation(viewport_.x, viewport_.y)),
        context_->width(), context_->height(), nativeWidth_, nativeHeight_);
}

bool Runtime::writeScreenshot(const std::string& path) {
    if (!context_) {
        std::fprintf(stderr, "cannot write screenshot %s: no window\n", path.c_str());
        return false;
    }
    return platform::writeScreenshot(*context_, path);
}

void Runtime::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            setActive(false);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            setActive(true);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    setActive(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    setActive(true);
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    if (started_) touches_.pointerLeave();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Held keys repeat in SDL; the game counts presses.
            if (event.key.repeat != 0) break;
            if (auto key = KeyMap::fromSdl(event.key.keysym.sym, event.key.keysym.mod)) {
                if (event.type == SDL_KEYDOWN) {
                    keyDown(*key);
                } else {
                    keyUp(*key);
                }
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                Point p = windowToStage(event.button.x, event.button.y);
                if (event.type == SDL_MOUSEBUTTONDOWN) {
                    pointerDown(p.x, p.y);
                } else {
                    pointerUp(p.x, p.y);
                }
            }
            break;
        case SDL_MOUSEMOTION: {
            Point p = windowToStage(event.motion.x, event.motion.y);
            pointerMove(p.x, p.y);
            break;
        }
        default:
            break;
    }
}

void Runtime::applyAction(const InputAction& action) {
    switch (action.kind) {
        case InputAction::Kind::KeyDown:
            keyDown(action.key);
            break;
        case InputAction::Kind::KeyUp:
            keyUp(action.key);
            break;
        case InputAction::Kind::TouchBegan:
            pointerDown(action.x, action.y);
            break;
        case InputAction::Kind::TouchMoved:
            pointerMove(action.x, action.y);
            break;
        case InputAction::Kind::TouchEnded:
            pointerUp(action.x, action.y);
            break;
        case InputAction::Kind::Activate:
            setActive(true);
            break;
        case InputAction::Kind::Deactivate:
            setActive(false);
            break;
        case InputAction::Kind::Quit:
            quit_ = true;
            break;
    }
}

void Runtime::sendKey(const char* type, const KeyInfo& key) {
    KeyboardEvent native(type, key.keyCode, key.charCode);
    NativeStage::instance()->dispatchEvent(native);
    // A stopped display framework hears no keys; the native stage still does.
    if (!started_) return;
    auto stage = stage_;
    KeyboardEvent event(type, key.keyCode, key.charCode);
    stage->broadcastKeyEvent(event);
}

void Runtime::keyDown(const KeyInfo& key) {
    sendKey(EventType::KEY_DOWN, key);
}
void Runtime::keyUp(const KeyInfo& key) {
    sendKey(EventType::KEY_UP, key);
}

void Runtime::pointerDown(double x, double y) {
    if (started_) touches_.pointerDown(x, y);
}
void Runtime::pointerMove(double x, double y) {
    if (started_) touches_.pointerMove(x, y);
}
void Runtime::pointerUp(double x, double y) {
    // A release always gets through, so no touch stays down across a stop.
    touches_.pointerUp(x, y);
}

Point Runtime::windowToStage(double windowX, double windowY) const {
    int ww = nativeWidth_, wh = nativeHeight_;
    if (context_ && context_->window()) SDL_GetWindowSize(context_->window(), &ww, &wh);
    double nx = ww > 0 ? windowX * nativeWidth_ / ww : windowX;
    double ny = wh > 0 ? windowY * nativeHeight_ / wh : windowY;
    double sx = viewport_.width > 0 ? stage_->stageWidth() / viewport_.width : 1;
    double sy = viewport_.height > 0 ? stage_->stageHeight() / viewport_.height : 1;
    return {(nx - viewport_.x) * sx, (ny - viewport_.y) * sy};
}

void Runtime::setStageSize(double width, double height) {
    stage_->setStageSize(width, height);
    if (!viewportSet_) viewport_ = fitCentred(width, height, nativeWidth_, nativeHeight_);
    updateScaleFactor();
}

void Runtime::setViewport(const Rectangle& viewport) {
    viewport_ = viewport;
    viewportSet_ = true;
    updateScaleFactor();
}

double Runtime::contentScaleFactor() const {
    return stage_->stageWidth() > 0 ? viewport_.width / stage_->stageWidth() : 1;
}

void Runtime::updateScaleFactor() {
    Environment::current().contentScaleFactor = contentScaleFactor();
}

void Runtime::start() {
    if (started_) return;
    started_ = true;
    frameStarted_ = false;
    driver_->reset();
}

void Runtime::stop() {
    started_ = false;
}

void Runtime::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    if (active) {
        start();
    } else {
        stop();
    }
    // The music stops and goes on with the frames: a level that kept playing its music while no
    // frame ran would come back out of step with it.
    if (SoundMixer* mixer = SoundMixer::mainIfMade()) mixer->setPaused(!active);
    auto events = events_;
    events->dispatchEventWith(active ? EventType::ACTIVATE : EventType::DEACTIVATE);
}

void Runtime::setFrameDriver(std::unique_ptr<FrameDriver> driver) {
    if (driver) driver_ = std::move(driver);
}

}  // namespace platform

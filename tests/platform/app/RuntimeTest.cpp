/*
 * Drives a Runtime in two ways: by calling step(), keyDown() and handleEvent() directly, and by
 * letting run() go through a whole headless loop with a start callback that builds the scene.
 * Results are read from event listeners, the sound mixer, the juggler and a written PNG. The
 * juggler, mixer, native stage, frame hooks and environment are reached through static functions
 * and not through the runtime. That is why the tests compare differences, take their hooks off
 * again and guard the environment.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/anim/Juggler.h"
#include "platform/app/NativeStage.h"
#include "platform/app/Runtime.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundMixer.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/render/Screenshot.h"
#include "platform/support/AppTestSupport.h"
#include "support/TestOutput.h"

using namespace platform;

namespace {

std::filesystem::path tempFile(const std::string& name) {
    // Built at the first call and shared by later ones, so each test needs a file name of its own.
    static const testsupport::ScratchDir dir("runtime");
    return dir / name;
}

// Records, in order, what a frame runs.
struct FrameLog {
    std::vector<std::string> entries;
    int hook = 0;
    // Kept for the destructor, which needs them to take the listeners off the native stage.
    ListenerToken nativeFrame = 0, nativeKey = 0;

    // The lambdas hold this, so the log has to stay at one address while frames and keys are being
    // sent.
    explicit FrameLog(Runtime& rt) {
        hook = FrameHooks::add([this](double dt) { entries.push_back("hook " + std::to_string(dt)); });
        nativeFrame = NativeStage::instance()->addEventListener(EventType::ENTER_FRAME, [this](Event& e) {
            entries.push_back("native " + std::to_string(static_cast<EnterFrameEvent&>(e).passedTime()));
        });
        nativeKey = NativeStage::instance()->addEventListener(EventType::KEY_DOWN, [this](Event& e) {
            entries.push_back("native key " + std::to_string(static_cast<KeyboardEvent&>(e).keyCode()));
        });
        rt.stage()->addEventListener(EventType::ENTER_FRAME, [this](Event& e) {
            entries.push_back("stage " + std::to_string(static_cast<EnterFrameEvent&>(e).passedTime()));
        });
        rt.stage()->addEventListener(EventType::KEY_DOWN, [this](Event& e) {
            auto& k = static_cast<KeyboardEvent&>(e);
            entries.push_back("stage key " + std::to_string(k.keyCode()) + " " +
                              std::to_string(k.charCode()));
        });
        for (const char* type : {EventType::ACTIVATE, EventType::DEACTIVATE}) {
            // The type is captured by value, because the loop variable is gone by the time the
            // event arrives.
            rt.events()->addEventListener(type, [this, type](Event&) { entries.push_back(type); });
        }
    }
    // The hook and the native stage are reached through statics, not through the runtime under
    // test. Left registered, they could call into a destroyed log during a later test.
    ~FrameLog() {
        FrameHooks::remove(hook);
        NativeStage::instance()->removeEventListener(EventType::ENTER_FRAME, nativeFrame);
        NativeStage::instance()->removeEventListener(EventType::KEY_DOWN, nativeKey);
    }
    // Empties the log while returning it, so each check sees just what happened since the one
    // before.
    std::vector<std::string> take() { return std::exchange(entries, {}); }
};

// Formats a time the way the log does, so that the strings can be compared: 0.25 becomes
// "0.250000".
std::string t(double dt) {
    return std::to_string(dt);
}

}  // namespace

TEST(RuntimeOptions, ParsesTheCommandLine) {
    std::string error;
    auto o = RuntimeOptions::parse(
        {"--frames", "3", "--screenshot", "out.png", "--input", "in.txt", "--device", "phone-960x640-ios"},
        &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->frames, 3);
    EXPECT_EQ(o->screenshot, "out.png");
    EXPECT_EQ(o->input, "in.txt");
    EXPECT_EQ(o->device, "phone-960x640-ios");
    EXPECT_TRUE(o->fixedStep());
    // A frame limit or an input script turns the fixed step on, --realtime overrides it, and
    // without options it is off.
    EXPECT_FALSE(RuntimeOptions::parse({"--frames", "3", "--realtime"}, &error)->fixedStep());
    EXPECT_FALSE(RuntimeOptions::parse({}, &error)->fixedStep());
    EXPECT_TRUE(RuntimeOptions::parse({"--input", "x"}, &error)->fixedStep());

    // Each row fails for its own reason: a missing value, a negative, half-numeric or empty count,
    // an unknown device, an unknown option, or a word without dashes.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},     {"--frames", "-1"}, {"--frames", "3x"}, {"--frames", ""}, {"--device", "phone"},
        {"--screenshot"}, {"--input"},        {"--fullscreen"},   {"frames"},
    };
    for (const auto& args : bad) {
        // Cleared for each row, or a message left by the previous one would satisfy the check
        // below.
        error.clear();
        EXPECT_FALSE(RuntimeOptions::parse(args, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// Frames run hooks, the native frame, then the stage's; a stopped display
// framework runs none of it, hears no keys on the stage, and does not count
// the time it was stopped.
TEST(Runtime, FrameOrderAndLifecycleWithAManualClock) {
    Runtime rt;  // no window: the loop runs without drawing
    auto driver = std::make_unique<ManualFrameDriver>();
    // The runtime takes ownership of the driver, so a plain pointer is kept to set the clock and
    // read its counters. It is valid as long as the runtime keeps the driver.
    ManualFrameDriver* clock = driver.get();
    rt.setFrameDriver(std::move(driver));
    FrameLog log(rt);
    double juggled = Juggler::main().elapsedTime();
    SoundMixer& mixer = SoundMixer::main();

    clock->setPassedTime(0.25);
    rt.step();
    EXPECT_EQ(log.take(),
              (std::vector<std::string>{"hook " + t(0.25), "native " + t(0.25), "stage " + t(0.25)}));
    // The juggler keeps the time earlier tests gave it, so the difference carries its rounding.
    EXPECT_NEAR(Juggler::main().elapsedTime() - juggled, 0.25, 1e-9);

    rt.setActive(false);
    rt.setActive(false);  // a second loss of focus is no news
    EXPECT_FALSE(rt.isStarted());
    // The music stops with the frames.
    EXPECT_TRUE(mixer.isPaused());
    // While stopped, a key still reaches the native stage but not the game's stage, hence one
    // entry instead of two.
    rt.keyDown({65, 'a'});
    for (int i = 0; i < 3; ++i) rt.step();
    EXPECT_EQ(log.take(), (std::vector<std::string>{"deactivate", "native key 65"}));
    EXPECT_NEAR(Juggler::main().elapsedTime() - juggled, 0.25, 1e-9);
    // The three stopped steps do not ask the driver for a time, so it stays at one frame, yet the
    // runtime counts them: 1 + 3 = 4.
    EXPECT_EQ(clock->frames(), 1);
    EXPECT_EQ(rt.frameCount(), 4);

    // Restarting must reset the clock exactly once; otherwise the first frame could be handed the
    // whole pause as its passed time.
    int resets = clock->resets();
    rt.setActive(true);
    EXPECT_EQ(clock->resets(), resets + 1);
    EXPECT_FALSE(mixer.isPaused());
    rt.keyDown({32, ' '});
    rt.step();
    EXPECT_EQ(log.take(),
              (std::vector<std::string>{"activate", "native key 32", "stage key 32 32", "hook " + t(0.25),
                                        "native " + t(0.25), "stage " + t(0.25)}));

    // The game's own start and stop (its activate handler) change nothing more.
    rt.start();
    // The step after stop() logs nothing and the one after start() logs hook, native and stage,
    // which makes three. An "activate" or "deactivate" entry would raise the count, so start() and
    // stop() must not send those events, unlike setActive().
    rt.stop();
    rt.step();
    rt.start();
    rt.step();
    EXPECT_EQ(log.take().size(), 3u);
}

TEST(Runtime, SdlEventsBecomeKeysLifecycleAndQuit) {
    Runtime rt;
    FrameLog log(rt);
    // Zeroed, so that fields the test does not set, such as the repeat flag, read as 0.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_g;
    // Shift decides the character: plain g would give 103, but with shift both the key code and
    // the character are 71, a capital G.
    e.key.keysym.mod = KMOD_LSHIFT;
    rt.handleEvent(e);
    e.key.repeat = 1;  // held down: not another press
    rt.handleEvent(e);
    e.key.repeat = 0;
    // This keypad key adds no entry at all: the list below holds just the first press.
    e.key.keysym.sym = SDLK_KP_7;
    rt.handleEvent(e);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"native key 71", "stage key 71 71"}));

    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    rt.handleEvent(w);
    // Minimizing after the focus is lost asks for the same state again, so a single "deactivate"
    // is logged. Coming back to the foreground then gives the one "activate".
    w.window.event = SDL_WINDOWEVENT_MINIMIZED;
    rt.handleEvent(w);
    SDL_Event app{};
    app.type = SDL_APP_DIDENTERFOREGROUND;
    rt.handleEvent(app);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"deactivate", "activate"}));

    // A quit event just sets a flag, which the caller can read.
    EXPECT_FALSE(rt.quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    rt.handleEvent(quit);
    EXPECT_TRUE(rt.quitRequested());
}

// The mouse reaches the stage through the viewport: a phone screen with the
// stage letterboxed in the middle.
TEST(Runtime, MouseInWindowPixelsTouchesStagePoints) {
    apptest::EnvironmentGuard guard;
    RuntimeOptions options;
    options.device = "phone-960x640-android";
    Runtime rt(options);
    ASSERT_TRUE(rt.init()) << rt.error();
    rt.setStageSize(400, 320);
    // 800 x 640 pixels for 400 x 320 points is a scale of 2, and (960 - 800) / 2 = 80 leaves equal
    // bars left and right.
    rt.setViewport({80, 0, 800, 640});
    EXPECT_DOUBLE_EQ(rt.contentScaleFactor(), 2);
    EXPECT_DOUBLE_EQ(Environment::current().contentScaleFactor, 2);

    auto box = make<Quad>(10, 10);
    box->setPosition(100, 50);
    rt.stage()->addChild(box);
    std::vector<Touch> touches;
    box->addEventListener(EventType::TOUCH,
                          [&](Event& e) { touches.push_back(static_cast<TouchEvent&>(e).touches()[0]); });
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    // Window pixel (290, 110) maps back to ((290 - 80) / 2, 110 / 2) = (105, 55), inside the box,
    // which covers 100 to 110 by 50 to 60.
    e.button.x = 80 + 2 * 105;
    e.button.y = 2 * 55;
    rt.handleEvent(e);
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    // The viewport's corner is stage point (0, 0), far outside the box. The box still gets the
    // move and the release, because a touch stays with the object it began on.
    m.motion.x = 80;
    m.motion.y = 0;
    rt.handleEvent(m);
    e.type = SDL_MOUSEBUTTONUP;
    rt.handleEvent(e);
    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    EXPECT_DOUBLE_EQ(touches[0].globalX, 105);
    EXPECT_DOUBLE_EQ(touches[0].globalY, 55);
    EXPECT_EQ(touches[1].phase, TouchPhase::Moved);
    EXPECT_DOUBLE_EQ(touches[1].globalX, 0);
    EXPECT_EQ(touches[2].phase, TouchPhase::Ended);

    // The right button is no finger.
    touches.clear();
    // The event still holds the position over the box, so it is the button alone that keeps the
    // touch away.
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    rt.handleEvent(e);
    EXPECT_TRUE(touches.empty());
}

// The real loop, headless: the stage in its viewport, the overlay in native
// pixels on top, the last frame written as PNG.
TEST(Runtime, RunsHeadlessForSomeFramesAndWritesTheLastOne) {
    apptest::EnvironmentGuard guard;
    auto shot = tempFile("shot.png");
    RuntimeOptions options;
    options.frames = 3;
    options.screenshot = shot.string();
    Runtime rt(options);
    int frames = 0;
    int code = rt.run([&](Runtime& r) {
        EXPECT_EQ(Runtime::current(), &r);
        // 512 x 384 points in 1024 x 768 pixels doubles everything on the stage, while the overlay
        // keeps native pixels.
        r.setStageSize(512, 384);
        r.setViewport({0, 0, 1024, 768});
        r.stage()->setColor(0x0000FF);
        auto red = make<Quad>(50, 50, 0xFF0000);
        red->setPosition(10, 10);
        r.stage()->addChild(red);
        auto green = make<Quad>(20, 20, 0x00FF00);
        // Covers pixels 1000 to 1020 by 740 to 760; on the stage this position would lie outside
        // the visible area.
        green->setPosition(1000, 740);
        r.overlay()->addChild(green);
        r.stage()->addEventListener(EventType::ENTER_FRAME, [&](Event&) { ++frames; });
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(rt.frameCount(), 3);
    auto image = readPng(shot.string());
    // Removed before the checks, so a failing one leaves no file behind.
    std::filesystem::remove(shot);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 1024);
    ASSERT_EQ(image->height, 768);
    auto px = [&](int x, int y) {
        // Pixels are stored row by row, four bytes each, of which the first three are compared.
        // The cast makes the offset be computed in size_t rather than int.
        const std::uint8_t* p = image->pixels.data() + (static_cast<std::size_t>(y) * image->width + x) * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(px(5, 5), (std::array<int, 3>{0, 0, 255}));    // the stage's colour
    // The red square spans points 10 to 60, thus pixels 20 to 120: 25 and 115 fall inside it, 5
    // and 125 outside.
    EXPECT_EQ(px(25, 25), (std::array<int, 3>{255, 0, 0}));  // stage (10, 10) at twice the size
    EXPECT_EQ(px(115, 115), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(px(125, 125), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(px(1010, 750), (std::array<int, 3>{0, 255, 0}));  // the overlay, unscaled
    EXPECT_EQ(px(995, 750), (std::array<int, 3>{0, 0, 255}));
}

// Headless under the fixed step the sound moves by exactly the frames' time, not the device's, so
// that the beat clock, which follows the music, ticks on the same frames at every run; a real-time
// runtime gives the mixer its device back.
TEST(Runtime, HeadlessFixedStepMovesTheSoundByExactlyTheFrames) {
    apptest::EnvironmentGuard guard;
    {
        RuntimeOptions options;
        // A frame limit switches the fixed step on; the test itself steps just 90 times.
        options.frames = 1000;
        Runtime rt(options);
        ASSERT_TRUE(rt.init()) << rt.error();
        SoundMixer& mixer = SoundMixer::main();
        ASSERT_TRUE(mixer.onFrameClock());
        EXPECT_FALSE(mixer.hasDevice());
        // As stereo at 44.1 kHz this is two seconds of sound, started at 300 ms. Ninety frames of
        // 1/60 s add 1500 ms, and the resulting 1800 ms is still before the end, so the channel is
        // playing when its position is read.
        auto channel = mixer.play(Sound::fromPcm(std::vector<float>(2 * 44100 * 2, 0.1f)), 300);
        ASSERT_TRUE(channel && channel->isPlaying());
        for (int i = 0; i < 90; ++i) rt.step();
        EXPECT_DOUBLE_EQ(channel->position(), 300 + 1500);
        // With no device there is no output delay to subtract, so the heard position equals the
        // mixed one.
        EXPECT_DOUBLE_EQ(channel->playPosition(), channel->position());
        channel->stop();
    }
    // The inner block has ended by now, so the fixed-step runtime is destroyed before this one
    // starts.
    RuntimeOptions realtime;
    realtime.realtime = true;
    Runtime rt(realtime);
    ASSERT_TRUE(rt.init()) << rt.error();
    EXPECT_FALSE(SoundMixer::main().onFrameClock());
}

// An input script drives keys, touches and the lifecycle frame by frame, and
// "quit" ends the run like a closed window.
TEST(Runtime, ReplaysAnInputScript) {
    apptest::EnvironmentGuard guard;
    auto script = tempFile("input.txt");
    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // run() opens the file.
    std::ofstream(script) << "# a tap on the box, a key, a pause\n"
                             "1 key b\n"
                             "2 touch 15 15 began\n"
                             "3 touch 40 40 moved\n"
                             "4 touch 40 40 ended\n"
                             "5 deactivate\n"
                             "7 activate\n"
                             "9 quit\n"
                             "20 key c\n";
    RuntimeOptions options;
    // No frame limit is set, so it is the script's "quit" that ends the loop.
    options.input = script.string();
    Runtime rt(options);
    std::vector<std::string> seen;
    int code = rt.run([&](Runtime& r) {
        r.setStageSize(100, 100);
        auto box = make<Quad>(20, 20);
        // The box covers 10 to 30, so the touch at (15, 15) begins on it, while the move and
        // release at (40, 40) lie outside and are still delivered to it.
        box->setPosition(10, 10);
        r.stage()->addChild(box);
        box->addEventListener(EventType::TOUCH, [&](Event& e) {
            const Touch& touch = static_cast<TouchEvent&>(e).touches()[0];
            seen.push_back("touch " + std::to_string(static_cast<int>(touch.phase)) + " at " +
                           std::to_string(r.frameCount()));
        });
        for (const char* type : {EventType::KEY_DOWN, EventType::KEY_UP}) {
            r.stage()->addEventListener(type, [&, type](Event& e) {
                seen.push_back(std::string(type) + " " +
                               std::to_string(static_cast<KeyboardEvent&>(e).charCode()) + " at " +
                               std::to_string(r.frameCount()));
            });
        }
        r.stage()->addEventListener(EventType::ENTER_FRAME, [&](Event& e) {
            // Fixed steps: the same run on every machine.
            EXPECT_DOUBLE_EQ(static_cast<EnterFrameEvent&>(e).passedTime(), 1.0 / 60.0);
            // During a frame, frameCount() is the number of frames already finished, so the first
            // one reads 0.
            seen.push_back("frame " + std::to_string(r.frameCount()));
        });
    });
    std::filesystem::remove(script);
    ASSERT_EQ(code, 0);
    // Input comes before the frame of the same number. The press of b at 1 brings its release at
    // 2, ahead of the touch of that frame. Frames 5 and 6 are missing because the runtime is
    // deactivated from 5 until 7. The printed phases 0, 1 and 3 are began, moved and ended.
    const std::vector<std::string> expected = {
        "frame 0",      "keyDown 98 at 1", "frame 1",      "keyUp 98 at 2", "touch 0 at 2", "frame 2",
        "touch 1 at 3", "frame 3",         "touch 3 at 4", "frame 4",       "frame 7",      "frame 8",
    };
    EXPECT_EQ(seen, expected);
    // Frames 0 to 8 count, the two silent ones included; "quit" at 9 ends the run before that
    // frame, so key c at 20 is not reached.
    EXPECT_EQ(rt.frameCount(), 9);
}

TEST(Runtime, MissingInputScriptFailsWithOneLine) {
    RuntimeOptions options;
    options.input = "/nonexistent/brisolen-input.txt";
    // Bounds the run to a single frame in case the script were accepted after all.
    options.frames = 1;
    Runtime rt(options);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(rt.run(), 1);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("/nonexistent/brisolen-input.txt"), std::string::npos) << err;
    // Exactly one newline means that the message is one complete line and that nothing else was
    // printed to stderr.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

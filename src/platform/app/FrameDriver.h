#pragma once

#include <cstdint>

namespace platform {

// Feeds the runtime the time passed since the previous frame, in seconds.
// Everything that moves with time reads this, never the wall clock.
class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    // Called once per running frame.
    virtual double nextFrame() = 0;
    // The display framework starts (again): the time it spent stopped does not count.
    virtual void reset() {}
    // Whether the runtime should wait out the rest of a frame to keep real time.
    virtual bool paced() const { return false; }
    // Whether every frame reports the same step, whatever it really took.
    virtual bool fixedStep() const { return false; }
};

// Real time from SDL's performance counter. A long pause (a debugger, a
// dragged window) counts as at most maxPassedTime, so nothing jumps ahead.
class ClockFrameDriver : public FrameDriver {
public:
    explicit ClockFrameDriver(double maxPassedTime = 0.25) : maxPassedTime_(maxPassedTime) {}
    double nextFrame() override;
    void reset() override { last_ = 0; }
    bool paced() const override { return true; }

private:
    double maxPassedTime_;
    std::uint64_t last_ = 0;
};

// The same step every frame: headless runs are the same on every machine.
class FixedFrameDriver : public FrameDriver {
public:
    explicit FixedFrameDriver(double step = 1.0 / 60.0) : step_(step) {}
    double nextFrame() override { return step_; }
    bool fixedStep() const override { return true; }

private:
    double step_;
};

// Tests say how much time each frame passes.
class ManualFrameDriver : public FrameDriver {
public:
    void setPassedTime(double seconds) { passed_ = seconds; }
    double nextFrame() override {
        ++frames_;
        return passed_;
    }
    void reset() override { ++resets_; }
    int frames() const { return frames_; }
    int resets() const { return resets_; }

private:
    double passed_ = 1.0 / 60.0;
    int frames_ = 0;
    int resets_ = 0;
};

}  // namespace platform

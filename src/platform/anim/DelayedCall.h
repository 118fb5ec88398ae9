#pragma once

#include <memory>

#include "platform/anim/Animatable.h"
#include "platform/anim/Tween.h"

namespace platform {

// Runs a step after a delay, once or repeatedly. With a target it belongs to
// that object: when the object is disposed or gone the call is dropped unrun.
class DelayedCall : public Animatable {
public:
    DelayedCall(AnimCallback call, double delay, TweenTarget target = {});

    // Extra runs after the first, delay apart: 0 (the default) runs once, n runs
    // n + 1 times, -1 (or any negative) forever; as a tween's repeat.
    void setRepeat(int extraRuns) { repeat_ = extraRuns < 0 ? -1 : extraRuns; }
    int repeat() const { return repeat_; }
    double delay() const { return delay_; }
    double currentTime() const { return time_; }

    void advanceTime(double passedTime) override;
    bool isComplete() const override { return finished_; }
    const void* animationTarget() const override { return target_.key(); }
    void cancel() { finished_ = true; }

private:
    AnimCallback call_;
    double delay_;
    TweenTarget target_;
    int repeat_ = 0;
    double time_ = 0;
    bool finished_ = false;
};

using DelayedCallPtr = std::shared_ptr<DelayedCall>;

}  // namespace platform

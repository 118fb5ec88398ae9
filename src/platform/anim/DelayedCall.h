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

    // 1 (the default) runs once, 0 runs forever, n runs n times, delay apart.
    void setRepeatCount(int count) { repeatCount_ = count < 0 ? 0 : count; }
    int repeatCount() const { return repeatCount_; }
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
    int repeatCount_ = 1;
    double time_ = 0;
    bool finished_ = false;
};

using DelayedCallPtr = std::shared_ptr<DelayedCall>;

}  // namespace platform

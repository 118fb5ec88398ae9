#include "platform/anim/DelayedCall.h"

namespace platform {

DelayedCall::DelayedCall(AnimCallback call, double delay, TweenTarget target)
    : call_(std::move(call)), delay_(delay < 0 ? 0 : delay), target_(std::move(target)) {}

void DelayedCall::advanceTime(double passedTime) {
    if (finished_) return;
    if (!target_.alive()) {
        finished_ = true;
        return;
    }
    time_ += passedTime;
    // A long frame may cover several periods: each one due runs. A call with
    // no delay runs once per advance.
    while (!finished_ && time_ >= delay_) {
        time_ -= delay_;
        if (repeat_ == 0) finished_ = true;
        if (repeat_ > 0) --repeat_;
        call_();
        if (!target_.alive()) finished_ = true;
        if (delay_ <= 0) break;
    }
}

}  // namespace platform

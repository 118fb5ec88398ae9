#pragma once

#include <functional>

// What every invader figure can do: fly at its target, and leave the stage one
// of two ways once its note is settled. The callback runs when the figure has
// left, so its owner can take it down.
class iInvaderAnimatable {
public:
    using Callback = std::function<void()>;

    virtual ~iInvaderAnimatable() = default;
    virtual void seek() = 0;
    // The invader got through: it flies off the top.
    virtual void success(Callback callback) = 0;
    // The invader was stopped: it falls off the bottom.
    virtual void thwarted(Callback callback) = 0;
};

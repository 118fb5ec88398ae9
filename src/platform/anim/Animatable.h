#pragma once

#include <any>
#include <concepts>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

class DisplayObject;

// Anything the frame scheduler advances once a frame.
class Animatable {
public:
    virtual ~Animatable() = default;
    virtual void advanceTime(double passedTime) = 0;
    // A scheduler drops an object after the advance in which it reports completion.
    virtual bool isComplete() const { return false; }
    // What the object acts on (see animationKey); null when nothing. Disposing a
    // display object drops every scheduled object whose key is that object's.
    virtual const void* animationTarget() const { return nullptr; }
};

// The identity under which a display object is targeted: always the address of
// its DisplayObject base, so that a pointer to a derived class finds the same entries.
inline const void* animationKey(const DisplayObject* object) {
    return static_cast<const void*>(object);
}

using ArgsCallback = std::function<void(const std::vector<std::any>&)>;

// A step run by a tween or a delayed call: either a plain function or a
// function with the arguments it is to be called with.
class AnimCallback {
public:
    AnimCallback() = default;
    template <class F>
    requires std::invocable<F&> &&(!std::same_as<std::decay_t<F>, AnimCallback>)AnimCallback(F f)
        : fn_(std::move(f)) {}
    AnimCallback(ArgsCallback f, std::vector<std::any> args) {
        if (f) fn_ = [f = std::move(f), args = std::move(args)] { f(args); };
    }
    void operator()() const {
        if (fn_) fn_();
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }

private:
    std::function<void()> fn_;
};

}  // namespace platform

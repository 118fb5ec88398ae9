#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/anim/Animatable.h"
#include "platform/anim/Ease.h"
#include "platform/display/DisplayObject.h"

namespace platform {

// What a tween or a delayed call acts on. A display object (or any object held
// by a shared_ptr) is watched through a weak reference: once it is gone or
// disposed, whatever targets it ends without calling back.
class TweenTarget {
public:
    TweenTarget() = default;
    template <class T>
    TweenTarget(const std::shared_ptr<T>& object) {  // NOLINT: implicit on purpose
        if (!object) return;
        guard_ = std::static_pointer_cast<const void>(std::const_pointer_cast<const T>(object));
        guarded_ = true;
        if constexpr (std::is_base_of_v<DisplayObject, T>) {
            display_ = const_cast<DisplayObject*>(static_cast<const DisplayObject*>(object.get()));
            key_ = animationKey(display_);
        } else {
            key_ = static_cast<const void*>(object.get());
        }
    }
    // A display object by pointer; watched weakly when it is owned by a shared_ptr.
    TweenTarget(DisplayObject* object);  // NOLINT: implicit on purpose
    // A plain object the caller keeps alive (custom properties only).
    static TweenTarget plain(const void* key) {
        TweenTarget t;
        t.key_ = key;
        return t;
    }

    const void* key() const { return key_; }
    DisplayObject* display() const { return display_; }
    // False once a watched object is gone or a display object is disposed.
    bool alive() const {
        if (guarded_ && guard_.expired()) return false;
        return display_ == nullptr || !display_->isDisposed();
    }

private:
    const void* key_ = nullptr;
    DisplayObject* display_ = nullptr;
    std::weak_ptr<const void> guard_;
    bool guarded_ = false;
};

enum class TweenPropertyId { X, Y, Alpha, ScaleX, ScaleY, Scale, Rotation, PivotX, PivotY, ClipX, Custom };

// One property of a tween and the value it goes to (or, for the kit's `from`, comes from).
struct TweenProp {
    TweenPropertyId id = TweenPropertyId::Custom;
    double value = 0;
    std::string name;  // identifies a custom property for overwriting
    std::function<double()> get;
    std::function<void(double)> set;

    static TweenProp of(TweenPropertyId id, double v) {
        TweenProp p;
        p.id = id;
        p.value = v;
        return p;
    }
    static TweenProp x(double v) { return of(TweenPropertyId::X, v); }
    static TweenProp y(double v) { return of(TweenPropertyId::Y, v); }
    static TweenProp alpha(double v) { return of(TweenPropertyId::Alpha, v); }
    static TweenProp scaleX(double v) { return of(TweenPropertyId::ScaleX, v); }
    static TweenProp scaleY(double v) { return of(TweenPropertyId::ScaleY, v); }
    // Both scales at once (two properties as far as overwriting goes).
    static TweenProp scale(double v) { return of(TweenPropertyId::Scale, v); }
    static TweenProp rotation(double radians) { return of(TweenPropertyId::Rotation, radians); }
    static TweenProp pivotX(double v) { return of(TweenPropertyId::PivotX, v); }
    static TweenProp pivotY(double v) { return of(TweenPropertyId::PivotY, v); }
    // The x of a Sprite's clip rectangle (nothing happens when it has none).
    static TweenProp clipX(double v) { return of(TweenPropertyId::ClipX, v); }
    static TweenProp custom(std::string name, std::function<double()> get, std::function<void(double)> set,
                            double v) {
        TweenProp p = of(TweenPropertyId::Custom, v);
        p.name = std::move(name);
        p.get = std::move(get);
        p.set = std::move(set);
        return p;
    }
};

// A tween of numeric properties. The frame scheduler runs these as they are
// (linear unless told otherwise, no overwriting); the tween kit makes them
// with its own defaults. Start values are read when the tween starts, after
// its delay. A tween of length 0 completes the first time it is advanced.
class Tween : public Animatable {
public:
    Tween(TweenTarget target, double duration, EaseFunction ease = Ease::linear);
    ~Tween() override;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Setup; takes effect when the tween starts.
    void animate(const TweenProp& prop);
    void animate(TweenPropertyId id, double endValue) { animate(TweenProp::of(id, endValue)); }
    void setDelay(double seconds) { delay_ = seconds; }
    double delay() const { return delay_; }
    // Extra plays after the first; -1 (or any negative) repeats forever. Delayed
    // calls, the tween kit and timelines count repeats the same way.
    void setRepeat(int extraPlays) { repeat_ = extraPlays < 0 ? -1 : extraPlays; }
    int repeat() const { return repeat_; }
    void setRepeatDelay(double seconds) { repeatDelay_ = seconds; }
    // Every second play runs backwards along the same curve.
    void setYoyo(bool yoyo) { yoyo_ = yoyo; }
    void setEase(EaseFunction ease);
    void setOnStart(AnimCallback cb) { onStart_ = std::move(cb); }
    void setOnUpdate(AnimCallback cb) { onUpdate_ = std::move(cb); }
    void setOnComplete(AnimCallback cb) { onComplete_ = std::move(cb); }

    void advanceTime(double passedTime) override;
    bool isComplete() const override { return finished_; }
    const void* animationTarget() const override { return target_.key(); }

    const TweenTarget& target() const { return target_; }
    double duration() const { return duration_; }
    // Delay plus every play; infinite for a tween that repeats forever.
    double totalDuration() const;
    double currentTime() const { return time_; }
    bool hasStarted() const { return started_; }
    // Started (its delay over) and neither completed nor killed.
    bool isActive() const { return started_ && !finished_; }
    bool isKilled() const { return killed_; }
    int numProperties() const { return static_cast<int>(props_.size()); }
    bool animatesProperty(TweenPropertyId id, const std::string& name = {}) const;

    // Ends the tween where it is, without its completion step.
    void kill();

    // Jumps to a time measured from the tween's start (its delay included);
    // the timeline drives its tweens this way.
    void renderAt(double time);

private:
    friend class TweenKit;
    friend class Timeline;

    struct Bound {
        TweenPropertyId id;
        std::string name;
        double start = 0, end = 0;
        std::function<double()> get;
        std::function<void(double)> set;
    };
    double read(const Bound& b) const;
    void write(const Bound& b, double v) const;
    void start();
    // Drops a property another tween took over; true when none is left.
    bool dropProperty(TweenPropertyId id, const std::string& name);
    // Lets a timeline play the tween again (start values are kept).
    void rewind();

    TweenTarget target_;
    double duration_;
    EaseFunction ease_;
    std::vector<Bound> props_;
    double delay_ = 0, repeatDelay_ = 0;
    int repeat_ = 0;
    bool yoyo_ = false;
    AnimCallback onStart_, onUpdate_, onComplete_;

    double time_ = 0;
    bool started_ = false, finished_ = false, killed_ = false;
    // Set by the tween kit: overwriting on start, registry membership.
    bool kitManaged_ = false, overwrite_ = false;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace platform

/*
 * Moves numeric properties from the values found at the start to their end values. Both ways of
 * driving a tween meet in renderAt: advanceTime adds the passed time to the clock, while a
 * timeline gives the time outright. The first render past the delay calls start, which records the
 * start values; later ones compute an eased progress and write the properties. Callbacks may kill
 * the tween or dispose its target, so the state is checked again after they run.
 */
#include "platform/anim/Tween.h"

#include <cmath>
#include <limits>

#include "platform/anim/TweenKit.h"
#include "platform/display/DisplayObjectContainer.h"

namespace platform {

TweenTarget::TweenTarget(DisplayObject* object) {
    // A null object leaves the target without a key or display, and such a target still counts as
    // alive. An object with no shared owner gets no guard, so the caller has to keep it in
    // existence while the target is in use.
    if (object == nullptr) return;
    display_ = object;
    key_ = animationKey(object);
    if (auto shared = object->sharedFromThis()) {
        guard_ = std::static_pointer_cast<const void>(std::shared_ptr<const DisplayObject>(shared));
        guarded_ = true;
    }
}

Tween::Tween(TweenTarget target, double duration, EaseFunction ease)
    : target_(std::move(target)), duration_(duration < 0 ? 0 : duration), ease_(std::move(ease)) {
    if (!ease_) ease_ = Ease::linear;
}

Tween::~Tween() {
    // The kit's registry holds raw pointers, so a registered tween must take itself out before its
    // memory goes. kill() clears kitManaged_, which keeps this from running a second time.
    if (kitManaged_) TweenKit::unregisterTween(this);
}

void Tween::setEase(EaseFunction ease) {
    ease_ = ease ? std::move(ease) : EaseFunction(Ease::linear);
}

void Tween::animate(const TweenProp& prop) {
    // Split in two so that a tween of scaleX alone can take over just that half. Scale itself is
    // therefore never stored in props_, and read and write have nothing to do for it.
    if (prop.id == TweenPropertyId::Scale) {
        animate(TweenProp::scaleX(prop.value));
        animate(TweenProp::scaleY(prop.value));
        return;
    }
    if (prop.id == TweenPropertyId::Custom && (!prop.get || !prop.set)) return;
    // read and write use the display pointer without a null check; this line is what makes that
    // possible.
    if (prop.id != TweenPropertyId::Custom && target_.display() == nullptr) return;
    // A second value for the same property replaces the first.
    for (Bound& b : props_) {
        if (b.id == prop.id && (prop.id != TweenPropertyId::Custom || b.name == prop.name)) {
            b.end = prop.value;
            if (prop.id == TweenPropertyId::Custom) {
                b.get = prop.get;
                b.set = prop.set;
            }
            return;
        }
    }
    props_.push_back(Bound{prop.id, prop.name, 0, prop.value, prop.get, prop.set});
}

bool Tween::animatesProperty(TweenPropertyId id, const std::string& name) const {
    for (const Bound& b : props_) {
        if (b.id == id && (id != TweenPropertyId::Custom || b.name == name)) return true;
    }
    return false;
}

double Tween::read(const Bound& b) const {
    DisplayObject* d = target_.display();
    switch (b.id) {
        case TweenPropertyId::X:
            return d->x();
        case TweenPropertyId::Y:
            return d->y();
        case TweenPropertyId::Alpha:
            return d->alpha();
        case TweenPropertyId::ScaleX:
            return d->scaleX();
        case TweenPropertyId::ScaleY:
            return d->scaleY();
        case TweenPropertyId::Rotation:
            return d->rotation();
        case TweenPropertyId::PivotX:
            return d->pivotX();
        case TweenPropertyId::PivotY:
            return d->pivotY();
        case TweenPropertyId::ClipX: {
            auto* sprite = dynamic_cast<Sprite*>(d);
            return sprite && sprite->clipRect() ? sprite->clipRect()->x : 0;
        }
        case TweenPropertyId::Custom:
            return b.get();
        case TweenPropertyId::Scale:
            break;
    }
    return 0;
}

void Tween::write(const Bound& b, double v) const {
    DisplayObject* d = target_.display();
    switch (b.id) {
        case TweenPropertyId::X:
            d->setX(v);
            return;
        case TweenPropertyId::Y:
            d->setY(v);
            return;
        case TweenPropertyId::Alpha:
            d->setAlpha(v);
            return;
        case TweenPropertyId::ScaleX:
            d->setScaleX(v);
            return;
        case TweenPropertyId::ScaleY:
            d->setScaleY(v);
            return;
        case TweenPropertyId::Rotation:
            d->setRotation(v);
            return;
        case TweenPropertyId::PivotX:
            d->setPivotX(v);
            return;
        case TweenPropertyId::PivotY:
            d->setPivotY(v);
            return;
        case TweenPropertyId::ClipX:
            if (auto* sprite = dynamic_cast<Sprite*>(d)) {
                if (Rectangle* clip = sprite->mutableClipRect()) clip->x = v;
            }
            return;
        case TweenPropertyId::Custom:
            b.set(v);
            return;
        case TweenPropertyId::Scale:
            return;
    }
}

double Tween::totalDuration() const {
    if (repeat_ < 0) return std::numeric_limits<double>::infinity();
    // The repeat delay falls between plays, not after the last: delay 0.5, duration 1, repeat 2
    // and repeatDelay 0.25 give 0.5 + 3 + 0.5 = 4.
    return delay_ + duration_ * (repeat_ + 1) + repeatDelay_ * repeat_;
}

void Tween::kill() {
    if (killed_) return;
    killed_ = true;
    finished_ = true;
    if (kitManaged_) TweenKit::unregisterTween(this);
    kitManaged_ = false;
}

bool Tween::dropProperty(TweenPropertyId id, const std::string& name) {
    std::erase_if(props_, [&](const Bound& b) {
        return b.id == id && (id != TweenPropertyId::Custom || b.name == name);
    });
    return props_.empty();
}

void Tween::rewind() {
    if (killed_) return;
    // started_ stays true, so the next play skips start(): the recorded values are kept, and
    // neither onStart nor overwriting happens again.
    finished_ = false;
    time_ = 0;
}

void Tween::start() {
    started_ = true;
    // Read before overwriting, while the tweens being replaced have left the properties at their
    // latest values, so the movement goes on from there without a jump.
    for (Bound& b : props_) b.start = read(b);
    if (kitManaged_ && overwrite_) TweenKit::overwriteOthers(*this);
    onStart_();
}

void Tween::advanceTime(double passedTime) {
    if (finished_) return;
    renderAt(time_ + passedTime);
}

void Tween::renderAt(double time) {
    if (finished_) return;
    time_ = time;
    if (!target_.alive()) {
        kill();
        return;
    }
    if (time < delay_) return;
    if (!started_) {
        start();
        // onStart may have killed this tween or disposed the target; writing now would touch an
        // object that is no longer there to animate.
        if (finished_ || !target_.alive()) return;
    }

    double local = time - delay_;
    double progress;
    long long iteration = 0;
    bool done = false;
    if (local >= totalDuration() - delay_) {
        // The last play's index decides the direction below: with yoyo and repeat 1 it is 1, so
        // progress turns to 0 and the tween ends on its start values.
        iteration = repeat_;
        progress = 1;
        done = true;
    } else if (duration_ <= 0) {
        progress = 1;
    } else {
        double cycle = duration_ + repeatDelay_;
        iteration = static_cast<long long>(std::floor(local / cycle));
        // With duration 1 and repeatDelay 0.5, local 1.7 is 0.2 into iteration 1. At local 1.3 the
        // play is over, and the cap holds progress at 1 until the next one.
        double inCycle = local - static_cast<double>(iteration) * cycle;
        progress = std::min(1.0, inCycle / duration_);
    }
    // A backward play retraces the forward curve.
    if (yoyo_ && iteration % 2 == 1) progress = 1 - progress;
    // The curve is skipped at both ends, so an ease that does not give exactly 0 or 1 there cannot
    // shift the resting values.
    double eased = progress == 1 ? 1 : (progress == 0 ? 0 : ease_(progress));
    for (const Bound& b : props_) write(b, b.start + (b.end - b.start) * eased);

    onUpdate_();
    // A kill from onUpdate sets finished_, which also holds back the completion step.
    if (!done || finished_) return;
    finished_ = true;
    onComplete_();
}

}  // namespace platform

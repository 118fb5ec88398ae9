#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animatable.h"
#include "platform/anim/DelayedCall.h"
#include "platform/anim/Ease.h"
#include "platform/anim/Tween.h"

namespace platform {

// The frame scheduler. The runtime advances Juggler::main() once a frame,
// after the stage's frame event and before rendering; it is not advanced while
// the application is deactivated, so nothing scheduled moves then.
//
// It holds animatable objects (tweens, delayed calls, particle systems, other
// jugglers) and advances them in the order they were added. An object added
// during an advance starts with the next one; one removed during an advance is
// not advanced again. Completed objects are dropped. Disposing a display object
// drops, without their callbacks, every entry whose target it is.
class Juggler : public Animatable {
public:
    static Juggler& main();

    Juggler();
    ~Juggler() override;
    Juggler(const Juggler&) = delete;
    Juggler& operator=(const Juggler&) = delete;

    // Null and already-held objects are ignored.
    void add(std::shared_ptr<Animatable> object);
    void remove(const Animatable* object);
    bool contains(const Animatable* object) const;
    // Removes the tweens of the target.
    void removeTweens(const void* targetKey);
    void removeTweens(const TweenTarget& target) { removeTweens(target.key()); }
    bool containsTweens(const TweenTarget& target) const;
    // Removes everything that acts on the target (tweens, delayed calls,
    // particle systems, which are their own targets).
    void removeByTarget(const void* targetKey);
    void removeByTarget(const TweenTarget& target) { removeByTarget(target.key()); }
    // Drops every object at once, without callbacks.
    void purge();

    // Runs call after delay seconds, then repeat more times (-1: forever), as in DelayedCall.
    DelayedCallPtr delayCall(AnimCallback call, double delay, TweenTarget target = {}, int repeat = 0);
    // A tween of the target's properties along the curve (linear unless given), added at once.
    TweenPtr tween(TweenTarget target, double duration, const std::vector<TweenProp>& props,
                   EaseFunction ease = Ease::linear);

    void advanceTime(double passedTime) override;
    double elapsedTime() const { return elapsed_; }
    int numObjects() const;

    // Work run after the objects on every advance; purge leaves it alone (the
    // tween kit runs on one).
    int addTicker(std::function<void(double)> ticker);
    void removeTicker(int id);

private:
    void compact();
    template <class Pred>
    void dropIf(Pred pred);

    std::vector<std::shared_ptr<Animatable>> objects_;
    std::vector<std::pair<int, std::function<void(double)>>> tickers_;
    double elapsed_ = 0;
    int advancing_ = 0;
    int nextTickerId_ = 0;
    int disposeObserver_ = 0;
};

}  // namespace platform

#pragma once

#include <memory>
#include <vector>

#include "platform/anim/Animatable.h"
#include "platform/anim/Ease.h"
#include "platform/anim/Tween.h"

namespace platform {

// How a kit tween plays. Everything but the properties is optional.
struct TweenVars {
    std::vector<TweenProp> props{};
    double delay = 0;
    int repeat = 0;  // extra plays; -1 forever
    double repeatDelay = 0;
    bool yoyo = false;          // every second play runs back along the same curve
    EaseFunction ease{};        // empty: quadratic ease-out
    bool overwrite = true;      // take the properties over from running tweens of the target
    AnimCallback onStart{};     // once, when the delay is over
    AnimCallback onUpdate{};    // after every change of the values
    AnimCallback onComplete{};  // after the last play; never for a killed or taken-over tween
};

// The tween kit, apart from the frame scheduler's own tweens. Its tweens ease
// out quadratically unless told otherwise and start from the values the
// properties have when they start (after the delay). When a tween starts, it
// takes its properties over from every running tween of the same target; a
// tween that loses all of its properties ends without its completion step.
// Tweens of a disposed display object are dropped without calling back.
//
// The kit runs on the frame scheduler: it ticks on every advance of
// Juggler::main() (purge leaves it running), so it stops when the runtime stops.
//
//   TweenKit::to(label, 0.5, {.props = {TweenProp::alpha(1), TweenProp::y(restY)}, .delay = 0.4,
//                             .onComplete = [this] { startStars(); }});
//   TweenKit::to(lid, 0.25, {.props = {TweenProp::y(closedY)}, .repeat = 1, .yoyo = true});
//   TweenKit::to(petal, t, {.props = {TweenProp::custom("bend", [p] { return p->bend(); },
//                                                       [p](double v) { p->setBend(v); }, target)},
//                           .overwrite = false});
class TweenKit {
public:
    static TweenPtr to(TweenTarget target, double duration, TweenVars vars);
    // The properties go from the given values to the ones they have now; the
    // given values are written at once.
    static TweenPtr from(TweenTarget target, double duration, TweenVars vars);
    // A tween as `to` makes it, not yet running: for timelines.
    static TweenPtr make(TweenTarget target, double duration, TweenVars vars);

    // Ends every tween of the target (in timelines too) without completion.
    static void killTweensOf(const TweenTarget& target);
    // Takes the properties away from every tween of the target, waiting ones
    // included, so that none of them moves those properties again (Scale names
    // both scales); a tween left with none ends without completion.
    static void killTweensOf(const TweenTarget& target, const std::vector<TweenPropertyId>& properties);
    // True while a tween of the target runs (its delay over, not yet ended).
    static bool isTweening(const TweenTarget& target);

    // One tick; Juggler::main() calls it on every advance.
    static void advanceTime(double passedTime);
    // Kit tweens that have not ended, and ends every tween and timeline (for tests).
    static int numTweens();
    static void killAll();

private:
    friend class Tween;
    friend class Timeline;
    static void registerTween(Tween* tween);
    static void unregisterTween(Tween* tween);
    static void overwriteOthers(Tween& tween);
    static void schedule(std::shared_ptr<Animatable> animation);
    static void unschedule(const Animatable* animation);
};

}  // namespace platform

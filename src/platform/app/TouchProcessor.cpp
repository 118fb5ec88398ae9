/*
 * Follows one pointer through press, drag, release and hover, and dispatches matching touch
 * events. pointerDown picks the target by a hit test and stores it in touch_, whose position and
 * target the later calls reuse; without a press, pointerMove goes to hover, which runs the hit
 * test again. Targets are held weakly between calls, so an object destroyed by then gets nothing.
 */
#include "platform/app/TouchProcessor.h"

#include "platform/display/Stage.h"

namespace platform {

std::shared_ptr<DisplayObject> TouchProcessor::hitAt(double x, double y) const {
    auto stage = stage_.lock();
    if (!stage) return nullptr;
    DisplayObject* hit = stage->hitTest(stage->globalToLocal({x, y}));
    // Shared ownership keeps the object alive during the dispatch, even if a listener drops it.
    return hit != nullptr ? hit->sharedFromThis() : nullptr;
}

void TouchProcessor::send(const std::shared_ptr<DisplayObject>& receiver, const Touch& touch) {
    if (!receiver || receiver->isDisposed()) return;
    TouchEvent event({touch});
    receiver->dispatchEvent(event);
}

void TouchProcessor::pointerDown(double x, double y) {
    if (pressed_) return;
    pressed_ = true;
    // Hovering ends with the press: the pressed object now owns the pointer.
    hoverTarget_.reset();
    touch_ = Touch{};
    touch_.phase = TouchPhase::Began;
    touch_.globalX = touch_.previousGlobalX = x;
    touch_.globalY = touch_.previousGlobalY = y;
    auto target = hitAt(x, y);
    touch_.target = target;
    send(target, touch_);
}

void TouchProcessor::pointerMove(double x, double y) {
    if (!pressed_) {
        hover(x, y);
        return;
    }
    if (x == touch_.globalX && y == touch_.globalY) return;
    touch_.previousGlobalX = touch_.globalX;
    touch_.previousGlobalY = touch_.globalY;
    touch_.globalX = x;
    touch_.globalY = y;
    touch_.phase = TouchPhase::Moved;
    send(touch_.target.lock(), touch_);
}

void TouchProcessor::pointerUp(double x, double y) {
    if (!pressed_) return;
    pressed_ = false;
    touch_.previousGlobalX = touch_.globalX;
    touch_.previousGlobalY = touch_.globalY;
    touch_.globalX = x;
    touch_.globalY = y;
    touch_.phase = TouchPhase::Ended;
    // A listener may press again during the dispatch and so rewrite touch_. The release is
    // therefore sent from a copy, with pressed_ and the target already cleared.
    Touch ended = touch_;
    touch_.target.reset();
    send(ended.target.lock(), ended);
}

void TouchProcessor::hover(double x, double y) {
    Touch t;
    t.phase = TouchPhase::Hover;
    t.globalX = x;
    t.globalY = y;
    // touch_ keeps the last position between hovers too: a hover from x = 10 to 15 reports 10 as
    // previous.
    t.previousGlobalX = touch_.globalX;
    t.previousGlobalY = touch_.globalY;
    touch_.globalX = x;
    touch_.globalY = y;
    auto target = hitAt(x, y);
    t.target = target;
    auto previous = hoverTarget_.lock();
    hoverTarget_ = target;
    // The object left behind hears a hover that is no longer its own, so it
    // can drop its "over" look.
    if (previous && previous != target) send(previous, t);
    send(target, t);
}

void TouchProcessor::pointerLeave() {
    if (pressed_) return;
    auto previous = hoverTarget_.lock();
    hoverTarget_.reset();
    if (!previous) return;
    // The target stays empty and both positions are equal, so the object hears a hover without
    // movement that is not on it.
    Touch t;
    t.phase = TouchPhase::Hover;
    t.globalX = t.previousGlobalX = touch_.globalX;
    t.globalY = t.previousGlobalY = touch_.globalY;
    send(previous, t);
}

}  // namespace platform

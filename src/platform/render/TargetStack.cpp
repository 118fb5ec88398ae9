/*
 * Keeps states_ and clips_ for the current target only; those of the targets beneath wait inside
 * their own Target entries. enter() moves them there and leave() moves them back, so the two must
 * be paired, with at least two targets on the stack when leave() runs. Clips are stored already
 * mapped to target space and intersected, so the last one alone decides what is visible.
 */
#include "platform/render/TargetStack.h"

#include <algorithm>
#include <cmath>

namespace platform {

void TargetStack::pushClip(const Rectangle& localRect) {
    Rectangle r;
    // Perspective can turn the rectangle into an uneven quadrilateral, so all four corners are
    // projected and the box around them is taken.
    if (state().in3D) {
        const Point p[4] = {
            toTarget(localRect.left(), localRect.top()), toTarget(localRect.right(), localRect.top()),
            toTarget(localRect.left(), localRect.bottom()), toTarget(localRect.right(), localRect.bottom())};
        double l = p[0].x, t = p[0].y, rr = p[0].x, b = p[0].y;
        for (const Point& q : p) {
            l = std::min(l, q.x), t = std::min(t, q.y), rr = std::max(rr, q.x), b = std::max(b, q.y);
        }
        r = {l, t, rr - l, b - t};
    } else {
        r = state().modelview.transformRect(localRect);
    }
    if (!clips_.empty()) r = r.intersection(clips_.back());
    if (r.width < 0) r.width = 0;
    if (r.height < 0) r.height = 0;
    clips_.push_back(r);
}

bool TargetStack::popClip() {
    if (clips_.empty()) return false;
    clips_.pop_back();
    return true;
}

void TargetStack::beginFrame(Target window) {
    states_.assign(1, State{});
    clips_.clear();
    targets_.assign(1, std::move(window));
    // The window was moved into the stack above, so its size is read from there.
    perspective_ = Perspective::forStage(targets_.back().width, targets_.back().height);
}

void TargetStack::enter(Target target, std::size_t batchLevel) {
    // Saved before the push, while back() is still the outer target.
    targets_.back().savedStates = std::move(states_);
    targets_.back().savedClips = std::move(clips_);
    targets_.back().savedBatchLevel = batchLevel;
    states_.assign(1, State{});
    clips_.clear();
    targets_.push_back(std::move(target));
}

std::size_t TargetStack::leave() {
    targets_.pop_back();
    Target& outer = targets_.back();
    states_ = std::move(outer.savedStates);
    clips_ = std::move(outer.savedClips);
    if (states_.empty()) states_.assign(1, State{});
    // Read before outer is moved from and the stack cleared, which ends the reference.
    const std::size_t level = outer.savedBatchLevel;
    if (outer.outsideFrame) {
        left_ = std::move(outer);
        targets_.clear();
    }
    return level;
}

TargetStack::Saved TargetStack::setAside(Target window) {
    Saved saved{std::move(targets_), std::move(states_), std::move(clips_)};
    targets_.assign(1, std::move(window));
    states_.assign(1, State{});
    clips_.clear();
    return saved;
}

void TargetStack::putBack(Saved saved) {
    targets_ = std::move(saved.targets);
    states_ = std::move(saved.states);
    clips_ = std::move(saved.clips);
}

Point TargetStack::toTarget(double x, double y) const {
    const State& s = state();
    if (s.in3D) return s.stageToTarget.transform(perspective_.project(s.world3D.transform(x, y)));
    return s.modelview.transform(x, y);
}

double TargetStack::pixelsPerUnit() const {
    const State& s = state();
    if (s.in3D || targets_.empty()) return 0;
    const Target& target = targets_.back();
    // The length of a transformed unit vector, turned from points into pixels. Scales 2 and 1 on a
    // 400 by 300 point target with an 800 by 600 viewport give 4 and 2, so 2 is returned.
    const double unitX = std::hypot(s.modelview.a, s.modelview.b) * target.viewportWidth / target.width;
    const double unitY = std::hypot(s.modelview.c, s.modelview.d) * target.viewportHeight / target.height;
    return std::min(unitX, unitY);
}

}  // namespace platform

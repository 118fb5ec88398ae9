/*
 * Plays a group of tweens on one clock by turning elapsed time into a position within the current
 * pass. advanceTime finds the pass, and renderPass hands each tween that has been reached the
 * position minus its own start. Inserted tweens leave the kit's schedule first, or two clocks
 * would drive them. The length is worked out again on each advance, so tweens added while it plays
 * count.
 */
#include "platform/anim/Timeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/anim/TweenKit.h"

namespace platform {

std::shared_ptr<Timeline> Timeline::make(TimelineVars vars) {
    auto timeline = std::make_shared<Timeline>(std::move(vars));
    TweenKit::schedule(timeline);
    return timeline;
}

Timeline::Timeline(TimelineVars vars) : vars_(std::move(vars)) {}

void Timeline::insert(const TweenPtr& tween, double time) {
    if (!tween || killed_) return;
    TweenKit::unschedule(tween.get());
    entries_.push_back({tween, time});
}

void Timeline::append(const TweenPtr& tween, double offset) {
    insert(tween, duration() + offset);
}

void Timeline::insertMultiple(const std::vector<TweenPtr>& tweens, double time, TweenAlign align,
                              double stagger) {
    double at = time;
    for (std::size_t i = 0; i < tweens.size(); ++i) {
        const TweenPtr& t = tweens[i];
        if (!t) continue;
        switch (align) {
            case TweenAlign::Normal:
                insert(t, time + static_cast<double>(i) * stagger);
                break;
            case TweenAlign::Start:
                // Taking the delay off makes the movement itself begin at the place: with time 0
                // and stagger 0.4, a second tween with delay 0.1 goes in at 0.3 and moves at 0.4.
                insert(t, time + static_cast<double>(i) * stagger - t->delay());
                break;
            case TweenAlign::Sequence:
                insert(t, at);
                at += t->totalDuration() + stagger;
                break;
        }
    }
}

double Timeline::duration() const {
    double end = 0;
    for (const Entry& e : entries_) end = std::max(end, e.start + e.tween->totalDuration());
    return end;
}

void Timeline::kill() {
    if (killed_) return;
    killed_ = finished_ = true;
    for (Entry& e : entries_) e.tween->kill();
}

void Timeline::renderPass(double passTime) {
    // Copied: a tween's step may add to or kill the timeline.
    std::vector<Entry> entries = entries_;
    for (Entry& e : entries) {
        if (killed_) return;
        if (passTime >= e.start) e.tween->renderAt(passTime - e.start);
    }
}

void Timeline::advanceTime(double passedTime) {
    if (finished_) return;
    time_ += passedTime;
    if (time_ < vars_.delay) return;
    double local = time_ - vars_.delay;
    double length = duration();
    // With length 2, repeat 2 and repeatDelay 0.5, a cycle is 2.5 and the end is 2 * 3 + 0.5 * 2 =
    // 7; local 5.2 is then 0.2 into pass 2.
    double cycle = length + vars_.repeatDelay;
    bool forever = vars_.repeat < 0;
    double end = forever ? std::numeric_limits<double>::infinity()
                         : length * (vars_.repeat + 1) + vars_.repeatDelay * vars_.repeat;

    // A zero cycle has to end here, even when repeating forever, because the division below needs
    // a positive one.
    if (local >= end || cycle <= 0) {
        renderPass(length);
        if (killed_) return;
        finished_ = true;
        vars_.onComplete();
        return;
    }
    auto pass = static_cast<long long>(std::floor(local / cycle));
    if (pass > pass_) {
        // Finish the pass that ended within this frame, then start over.
        renderPass(length);
        if (killed_) return;
        for (Entry& e : entries_) e.tween->rewind();
        pass_ = pass;
    }
    renderPass(std::min(length, local - static_cast<double>(pass) * cycle));
    // Every tween taken over or killed: nothing is left to play.
    if (!entries_.empty() &&
        std::all_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.tween->isKilled(); })) {
        finished_ = true;
    }
}

}  // namespace platform

#pragma once

#include <memory>
#include <vector>

#include "platform/anim/Animatable.h"
#include "platform/anim/Tween.h"

namespace platform {

// Where insertMultiple puts its tweens, the i-th of them at time + i * stagger:
// Normal: the tween's own delay counts from there; Start: the tween starts
// there (its delay is absorbed); Sequence: each begins stagger seconds after
// the previous one ends, the first at time.
enum class TweenAlign { Normal, Start, Sequence };

struct TimelineVars {
    double delay = 0;
    int repeat = 0;  // extra passes; -1 forever
    double repeatDelay = 0;
    AnimCallback onComplete{};
};

// A sequence of kit tweens on one clock, run by the tween kit. It starts when
// it is made; each pass plays its tweens at their places, and a new pass plays
// them again from the values they recorded when they first started.
//
//   auto tl = Timeline::make({.repeat = 10000});
//   tl->insertMultiple({TweenKit::make(hand, 0.2, {.props = {TweenProp::scale(0.9)}}),
//                       TweenKit::make(hand, 0.2, {.props = {TweenProp::scale(1)}})},
//                      0, TweenAlign::Start, 0.4);
//   ...
//   tl->kill();  // the hand keeps the scale it has
class Timeline : public Animatable {
public:
    static std::shared_ptr<Timeline> make(TimelineVars vars = {});
    explicit Timeline(TimelineVars vars);

    // A tween placed in a timeline leaves the kit's own schedule.
    void insert(const TweenPtr& tween, double time = 0);
    // After the current end, with an offset (negative overlaps).
    void append(const TweenPtr& tween, double offset = 0);
    void insertMultiple(const std::vector<TweenPtr>& tweens, double time = 0,
                        TweenAlign align = TweenAlign::Normal, double stagger = 0);

    // One pass: up to the end of the last tween.
    double duration() const;
    // Stops where it is, without completion; its tweens end too.
    void kill();
    bool isKilled() const { return killed_; }

    void advanceTime(double passedTime) override;
    bool isComplete() const override { return finished_; }

private:
    struct Entry {
        TweenPtr tween;
        double start;
    };
    void renderPass(double passTime);

    TimelineVars vars_;
    std::vector<Entry> entries_;
    double time_ = 0;
    long long pass_ = 0;
    bool finished_ = false, killed_ = false;
};

using TimelinePtr = std::shared_ptr<Timeline>;

}  // namespace platform

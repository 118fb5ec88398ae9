/*
 * Plays tweens, timelines and delayed calls on two clocks' worth of work, TweenKit and the
 * Juggler, and checks the values and callbacks that come out. Most of it is a table: an entry
 * lists steps, and one parameterized test runs them in order against a fresh Ctx, doing the step's
 * action, advancing Juggler::main() by hand and then comparing a watched value and a log of
 * letters. That one advance drives the TweenKit tweens too, so no real time passes and the
 * expected numbers can be worked out exactly. The tests after the table check the ease curves by
 * themselves, then custom properties, disposal through a parent and the clip rectangle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/anim/Ease.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Timeline.h"
#include "platform/anim/TweenKit.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"

using namespace platform;

namespace {

// Marks a step whose watched value is not compared, for cases that are only about callbacks. NaN
// equals nothing, itself included, so Plays has to look for it with std::isnan.
constexpr double kSkip = std::numeric_limits<double>::quiet_NaN();

// What the steps of one case share. The quad carries its position, scale and alpha from step to
// step, and the log only grows, so a later step sees everything earlier ones did.
struct Ctx {
    std::shared_ptr<Quad> quad = make<Quad>(10, 10);
    std::string log;
    // Keeps a timeline reachable after the action that made it, so that a later step can kill it.
    TimelinePtr timeline;
    // Makes a callback that appends s to the log. It holds a pointer to this Ctx and its own copy
    // of s, so its letters land in the very log that Plays compares, in the order in which
    // callbacks ran.
    AnimCallback note(std::string s) {
        return [this, s] { log += s; };
    }
};

// One frame of a case: an optional action, then one advance of the frame
// scheduler, then the expected value of the watched property and the log of
// callbacks so far.
struct Step {
    // Runs before the advance of the same step, so work it starts already moves by dt in that
    // step. With nullptr the step only lets time pass.
    std::function<void(Ctx&)> action;
    // Seconds to advance. Zero is allowed and still counts as an advance: the zero-length kit
    // tween completes in one.
    double dt;
    // The watched value after the advance, within 1e-9, or kSkip.
    double expected;
    // The whole log since the case began, not just what this step added: a callback heard in step
    // one must be repeated in the steps after it.
    std::string log;
};

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters, digits and underscores, as GoogleTest demands.
struct Case {
    std::string name;
    // Reduces the quad to one number. To watch two properties at once a case adds 1000 times the
    // alpha to a coordinate: x 75 with alpha 0.375 reads as 450.
    std::function<double(const Quad&)> watch;
    std::vector<Step> steps;
};

double watchY(const Quad& q) {
    return q.y();
}
double watchScaleX(const Quad& q) {
    return q.scaleX();
}

// A tween of y that moves evenly, so expected values are plain proportions: 0.5 s of a 2 s tween
// from 0 to 100 gives 25. The letter in done tells in the log which tween completed.
TweenVars linearY(double y, Ctx& c, const std::string& done, bool overwrite = true) {
    return {
        .props = {TweenProp::y(y)}, .ease = Ease::linear, .overwrite = overwrite, .onComplete = c.note(done)};
}

// Builds the table without starting anything. Tweens are made inside the step actions, because
// this function runs while tests are being registered, before any case plays.
std::vector<Case> cases() {
    return {
        {"NewerTweenTakesPropertyOverAndOlderNeverCompletes",
         watchY,
         {
             {[](Ctx& c) { TweenKit::to(c.quad, 2, linearY(100, c, "A")); }, 0.5, 25, ""},
             // The newer one starts from the current 50 and goes to 0 in 1 s.
             {[](Ctx& c) { TweenKit::to(c.quad, 1, linearY(0, c, "B")); }, 0.5, 25, ""},
             {nullptr, 0.5, 0, "B"},
             {nullptr, 1.0, 0, "B"},
         }},
        {"PartialOverwriteKeepsTheOtherPropertiesRunning",
         [](const Quad& q) { return q.x() + 1000 * q.alpha(); },
         {
             {[](Ctx& c) {
                  // Alpha has to start at 0 for the fade to 1 to show: half way, x 50 and alpha
                  // 0.5 read as 50 + 500.
                  c.quad->setAlpha(0);
                  TweenKit::to(c.quad, 1,
                               {.props = {TweenProp::x(100), TweenProp::alpha(1)},
                                .ease = Ease::linear,
                                .onComplete = c.note("A")});
              },
              0.5, 50 + 500, ""},
             {[](Ctx& c) {
                  // Only alpha is contested. In this step the older tween first brings alpha to
                  // 0.75, then the newer one covers half of its way to 0, which leaves 0.375,
                  // while x reaches 75 undisturbed.
                  TweenKit::to(c.quad, 0.5, {.props = {TweenProp::alpha(0)}, .ease = Ease::linear});
              },
              0.25, 75 + 375, ""},  // from alpha 0.75 (where the first tween put it) to 0
             // x runs on to 100 and the older tween still completes.
             {nullptr, 0.25, 100 + 0, "A"},
         }},
        {"NoOverwriteRunsBothSideBySide",
         watchY,
         {
             {[](Ctx& c) { TweenKit::to(c.quad, 2, linearY(100, c, "A", false)); }, 0.5, 25, ""},
             {[](Ctx& c) { TweenKit::to(c.quad, 1, linearY(0, c, "B", false)); }, 0.5, 25, ""},
             {nullptr, 0.5, 0, "B"},
             {nullptr, 0.5, 100, "BA"},
         }},
        {"YoyoWithOneRepeatRetracesTheCurve",
         watchY,
         {
             {[](Ctx& c) {
                  // The completion is heard once, after the way back: the steps add up to 2 s,
                  // twice the duration. No ease is given, so the kit's default curve applies.
                  TweenKit::to(
                      c.quad, 1,
                      {.props = {TweenProp::y(100)}, .repeat = 1, .yoyo = true, .onComplete = c.note("A")});
              },
              0.75, 93.75, ""},          // quadratic ease-out: 1 - 0.25^2
             {nullptr, 0.5, 93.75, ""},  // 0.25 s into the way back: the same point as 0.75 s out
             {nullptr, 0.75, 0, "A"},
         }},
        {"KillingAPropertyOfAWaitingTweenKeepsItFromTakingThatPropertyOver",
         [](const Quad& q) { return q.y() + 1000 * q.alpha(); },
         {
             {[](Ctx& c) {
                  c.quad->setAlpha(0);
                  TweenKit::to(c.quad, 1,
                               {.props = {TweenProp::y(100), TweenProp::alpha(1)},
                                .delay = 0.5,
                                .ease = Ease::linear,
                                .onComplete = c.note("A")});
                  // A newer tween moves y while the older one waits, and takes y from it for good.
                  TweenKit::killTweensOf(c.quad, {TweenPropertyId::Y});
                  // Made after the kill, which goes by target and property and would otherwise
                  // stop this tween's y as well. It runs from 0 to -100 and is done at 1 s, while
                  // the older one fades alpha from 0.5 s to 1.5 s, hence the log "BA".
                  TweenKit::to(c.quad, 1, linearY(-100, c, "B"));
              },
              0.5, -50 + 0, ""},
             // The older one starts, fades alpha in and leaves y to the newer one.
             {nullptr, 0.5, -100 + 500, "B"},
             {nullptr, 0.5, -100 + 1000, "BA"},
         }},
        {"KillingEveryPropertyOfATweenEndsItWithoutCompletion",
         watchScaleX,
         {
             {[](Ctx& c) {
                  TweenKit::to(
                      c.quad, 1,
                      {.props = {TweenProp::scale(2)}, .ease = Ease::linear, .onComplete = c.note("A")});
              },
              0.5, 1.5, ""},
             {[](Ctx& c) {
                  // Scale is all this tween drives, so taking it away leaves nothing to play. The
                  // tween is gone at once, before the next advance, and its "A" is never logged.
                  TweenKit::killTweensOf(c.quad, {TweenPropertyId::Scale});
                  EXPECT_EQ(TweenKit::numTweens(), 0);
              },
              0.5, 1.5, ""},
         }},
        {"DelayedTweenStartsFromTheValueAtItsStart",
         watchY,
         {
             {[](Ctx& c) {
                  // The start value is read when the delay ends, not when the tween is made. The
                  // second step sets y to 10 just before that moment, so half way the value is 10
                  // + 90 * 0.5 = 55; a start read at creation would give 50.
                  TweenVars v = linearY(100, c, "A");
                  v.delay = 0.5;
                  v.onStart = c.note("s");
                  TweenKit::to(c.quad, 1, v);
              },
              0.25, 0, ""},
             {[](Ctx& c) { c.quad->setY(10); }, 0.25, 10, "s"},
             {nullptr, 0.5, 55, "s"},
             {nullptr, 0.5, 100, "sA"},
         }},
        {"ZeroLengthKitTweenCompletesOnTheNextAdvance",
         watchY,
         {
             {[](Ctx& c) { TweenKit::to(c.quad, 0, linearY(100, c, "A")); }, 0, 100, "A"},
         }},
        {"ZeroLengthSchedulerTweenCompletesOnTheNextAdvance",
         [](const Quad& q) { return q.alpha(); },
         {
             {[](Ctx& c) {
                  auto t = Juggler::main().tween(c.quad, 0, {TweenProp::alpha(0)});
                  t->setOnComplete(c.note("A"));
              },
              0.016, 0, "A"},
         }},
        {"SchedulerTakesTheEaseFunction",
         [](const Quad& q) { return q.alpha(); },
         {
             {[](Ctx& c) {
                  // Cubic ease-in at half time is 0.5 cubed, 0.125, which a linear or ease-out
                  // curve would not give.
                  c.quad->setAlpha(0);
                  Juggler::main().tween(c.quad, 1, {TweenProp::alpha(1)}, Ease::cubicIn);
              },
              0.5, 0.125, ""},
             {nullptr, 0.5, 1, ""},
         }},
        {"TimelineStaggerRepeatsFromTheRecordedStarts",
         watchScaleX,
         {
             {[](Ctx& c) {
                  auto tl = Timeline::make({.repeat = 1, .onComplete = c.note("T")});
                  // The 0.4 s stagger runs from start to start, so the tweens play at 0 to 0.2 s
                  // and 0.4 to 0.6 s and one pass lasts 0.6 s. At 0.45 s the second is a quarter
                  // of the way from 0.5 to 1, at 0.625. The repeat then goes from 1 to 0.5 again,
                  // and 0.1 s into it the scale is 0.75.
                  tl->insertMultiple(
                      {TweenKit::make(c.quad, 0.2, {.props = {TweenProp::scale(0.5)}, .ease = Ease::linear}),
                       TweenKit::make(c.quad, 0.2, {.props = {TweenProp::scale(1)}, .ease = Ease::linear})},
                      0, TweenAlign::Start, 0.4);
              },
              0.1, 0.75, ""},
             {nullptr, 0.1, 0.5, ""},
             {nullptr, 0.25, 0.5 + 0.5 * 0.25, ""},  // second tween 0.05 s in
             {nullptr, 0.15, 1, ""},                 // 0.6 s: the first pass is over
             {nullptr, 0.1, 0.75, ""},
             {nullptr, 1.0, 1, "T"},
         }},
        {"IsTweeningOnlyOnceTheDelayIsOver",
         watchY,
         {
             {[](Ctx& c) {
                  // With a 0.5 s delay, the check at 0.25 s finds the tween waiting and gets
                  // false. The next step reaches 0.75 s, a quarter of the tween's own second, so y
                  // is 25 and isTweening is true until completion.
                  TweenVars v = linearY(100, c, "A");
                  v.delay = 0.5;
                  TweenKit::to(c.quad, 1, v);
              },
              0.25, 0, ""},
             {[](Ctx& c) { EXPECT_FALSE(TweenKit::isTweening(c.quad)); }, 0.5, 25, ""},
             {[](Ctx& c) { EXPECT_TRUE(TweenKit::isTweening(c.quad)); }, 1.0, 100, "A"},
             {[](Ctx& c) { EXPECT_FALSE(TweenKit::isTweening(c.quad)); }, 0, 100, "A"},
         }},
        {"KilledTimelineLeavesTheValueWhereItWas",
         watchScaleX,
         {
             {[](Ctx& c) {
                  // No ease is given, so the default ease-out applies: half way it has covered
                  // 0.75 of the distance, and the scale is 1 - 0.1 * 0.75 = 0.925. After the kill
                  // it must stay there, neither jumping to an end value nor going back to 1.
                  c.timeline = Timeline::make({.repeat = 10000});
                  c.timeline->insertMultiple({TweenKit::make(c.quad, 0.2, {.props = {TweenProp::scale(0.9)}}),
                                              TweenKit::make(c.quad, 0.2, {.props = {TweenProp::scale(1)}})},
                                             0, TweenAlign::Start, 0.4);
              },
              0.1, 1 - 0.1 * Ease::quadOut(0.5), ""},
             {[](Ctx& c) { c.timeline->kill(); }, 1.0, 1 - 0.1 * Ease::quadOut(0.5), ""},
         }},
        {"KillTweensOfStopsWithoutCompletion",
         watchY,
         {
             {[](Ctx& c) { TweenKit::to(c.quad, 1, linearY(100, c, "A")); }, 0.5, 50, ""},
             {[](Ctx& c) {
                  EXPECT_TRUE(TweenKit::isTweening(c.quad));
                  TweenKit::killTweensOf(c.quad);
                  EXPECT_FALSE(TweenKit::isTweening(c.quad));
              },
              1.0, 50, ""},
         }},
        {"KillTweensOfReachesIntoTimelines",
         watchScaleX,
         {
             {[](Ctx& c) {
                  // The case keeps no handle once this action returns, yet the timeline plays on.
                  // The next step can therefore stop it only through the target of the tween
                  // inside it.
                  auto tl = Timeline::make({.repeat = -1});
                  tl->insert(
                      TweenKit::make(c.quad, 1, {.props = {TweenProp::scaleX(2)}, .ease = Ease::linear}));
              },
              0.5, 1.5, ""},
             {[](Ctx& c) { TweenKit::killTweensOf(c.quad); }, 1.0, 1.5, ""},
         }},
        {"DisposingTheTargetDropsEverythingUncalled",
         watchY,
         {
             {[](Ctx& c) {
                  // Three kinds of work hang on the quad: a kit tween, a scheduler tween and a
                  // delayed call that names the quad as its third argument. All are still pending
                  // at 0.5 s, so any letter in the log after the disposal would come from work
                  // that outlived its target.
                  TweenKit::to(c.quad, 1, linearY(100, c, "A"));
                  Juggler::main().tween(c.quad, 1, {TweenProp::alpha(0)})->setOnComplete(c.note("B"));
                  Juggler::main().delayCall(c.note("C"), 0.75, c.quad);
              },
              0.5, 50, ""},
             {[](Ctx& c) {
                  c.quad->dispose();
                  EXPECT_EQ(Juggler::main().numObjects(), 0);
              },
              1.0, 50, ""},
         }},
        {"TargetDisposedByItsOwnUpdateIsNotTouchedAgain",
         watchY,
         {
             {[](Ctx& c) {
                  // A raw pointer is enough here, as Ctx owns the quad for the whole case. The
                  // value is written before onUpdate runs, so y is 50 when the quad disposes
                  // itself, and it stays 50 afterwards.
                  auto* q = c.quad.get();
                  TweenKit::to(c.quad, 1,
                               {.props = {TweenProp::y(100)},
                                .ease = Ease::linear,
                                .onUpdate = [q] { q->dispose(); },
                                .onComplete = c.note("A")});
              },
              0.5, 50, ""},
             {nullptr, 1.0, 50, ""},
         }},
        {"OnCompleteGetsItsArguments",
         watchY,
         {
             {[](Ctx& c) {
                  // The arguments travel as std::any, and any_cast needs the exact type. That is
                  // why the tween below passes a std::string and not a bare literal, whose type
                  // would make the cast throw.
                  ArgsCallback cb = [&c](const std::vector<std::any>& args) {
                      c.log += std::any_cast<std::string>(args.at(0)) +
                               std::to_string(std::any_cast<int>(args.at(1)));
                  };
                  TweenKit::to(c.quad, 0.5,
                               {.props = {TweenProp::y(1)}, .onComplete = {cb, {std::string("x"), 3}}});
              },
              0.5, 1, "x3"},
         }},
        {"DelayedCallRepeatsItsCountThenStops",
         watchY,
         {
             // Two repeats: three runs, as a tween's repeat of two plays three times.
             {[](Ctx& c) { Juggler::main().delayCall(c.note("c"), 0.5, {}, 2); }, 0.5, kSkip, "c"},
             {nullptr, 1.0, kSkip, "ccc"},
             {nullptr, 5.0, kSkip, "ccc"},
         }},
        {"DelayedCallRepeatingMinusOneRunsForever",
         watchY,
         {
             {[](Ctx& c) { Juggler::main().delayCall(c.note("c"), 0.5, {}, -1); }, 0.4, kSkip, ""},
             {nullptr, 0.1, kSkip, "c"},
             {nullptr, 1.5, kSkip, "cccc"},
         }},
        {"PurgeDropsSchedulerWorkButNotTheKit",
         watchY,
         {
             {[](Ctx& c) {
                  Juggler::main().delayCall(c.note("c"), 0.25);
                  Juggler::main().tween(c.quad, 1, {TweenProp::alpha(0)})->setOnComplete(c.note("B"));
                  TweenKit::to(c.quad, 1, linearY(100, c, "A"));
                  // Drops the delayed call and the scheduler's tween, so neither "c" nor "B" is
                  // heard, though the call was due at 0.25 s. numObjects is 0 while the kit's
                  // tween still runs, so that count leaves kit tweens out.
                  Juggler::main().purge();
                  EXPECT_EQ(Juggler::main().numObjects(), 0);
              },
              0.5, 50, ""},
             {nullptr, 0.5, 100, "A"},
         }},
        {"AddedDuringAnAdvanceStartsNextRemovedIsNotAdvanced",
         watchY,
         {
             {[](Ctx& c) {
                  auto later = std::make_shared<DelayedCall>(c.note("L"), 0);
                  // Runs first in the advance and changes the scheduler's list from inside it. It
                  // captures later as a shared pointer, so the object is still there when it is
                  // removed.
                  Juggler::main().delayCall(
                      [&c, later] {
                          c.log += "A";
                          // Due at once, but added in the middle of an advance, so it waits for
                          // the next one: the log reads "A" after the first step and "AB" after
                          // the second.
                          Juggler::main().delayCall(c.note("B"), 0);
                          Juggler::main().remove(later.get());
                      },
                      0);
                  // Added second on purpose of the order: the first call must have its turn to
                  // remove it before its own turn comes, or "L" would be in the log.
                  Juggler::main().add(later);
              },
              0.1, kSkip, "A"},
             {nullptr, 0.1, kSkip, "AB"},
         }},
    };
}

class TweenSemantics : public ::testing::TestWithParam<Case> {};

// Plays one case. The checks are EXPECTs, so a step that fails does not stop the later ones, and
// the trace gives its index, counted from 0.
TEST_P(TweenSemantics, Plays) {
    const Case& tc = GetParam();
    Ctx ctx;
    int index = 0;
    for (const Step& step : tc.steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        if (step.action) step.action(ctx);
        Juggler::main().advanceTime(step.dt);
        if (!std::isnan(step.expected)) {
            EXPECT_NEAR(tc.watch(*ctx.quad), step.expected, 1e-9);
        }
        EXPECT_EQ(ctx.log, step.log);
    }
}

// Names each test after its case instead of a number, so a failure or a filter shows which row is
// meant.
INSTANTIATE_TEST_SUITE_P(Cases, TweenSemantics, ::testing::ValuesIn(cases()),
                         [](const auto& paramInfo) { return paramInfo.param.name; });

TEST(Ease, CurvesStartAtZeroAndEndAtOne) {
    struct Curve {
        const char* name;
        double (*f)(double);
    };
// Pairs a curve with its own name as text. The name is not only for messages: the loop looks for
// "InOut" in it to decide whether to check the middle.
#define CURVE(fn) \
    { #fn, Ease::fn }
    for (const Curve& c : std::initializer_list<Curve>{
             CURVE(linear),      CURVE(quadIn),     CURVE(quadOut),     CURVE(quadInOut), CURVE(cubicIn),
             CURVE(cubicOut),    CURVE(cubicInOut), CURVE(quartIn),     CURVE(quartOut),  CURVE(quartInOut),
             CURVE(quintIn),     CURVE(quintOut),   CURVE(quintInOut),  CURVE(sineIn),    CURVE(sineOut),
             CURVE(sineInOut),   CURVE(expoIn),     CURVE(expoOut),     CURVE(expoInOut), CURVE(circIn),
             CURVE(circOut),     CURVE(circInOut),  CURVE(backIn),      CURVE(backOut),   CURVE(backInOut),
             CURVE(bounceIn),    CURVE(bounceOut),  CURVE(bounceInOut), CURVE(elasticIn), CURVE(elasticOut),
             CURVE(elasticInOut)}) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.f(0), 0, 1e-9);
        EXPECT_NEAR(c.f(1), 1, 1e-9);
        // Every in-out curve passes its middle at one half.
        if (std::string(c.name).find("InOut") != std::string::npos) {
            EXPECT_NEAR(c.f(0.5), 0.5, 1e-9);
        }
    }
#undef CURVE
}

TEST(Ease, KnownValues) {
    struct Point3 {
        // Holds the plain curves as well as the functions that Ease::custom builds from points.
        EaseFunction f;
        double t, expected;
    };
    // Values worked out by hand: quadOut is 1 - 0.5 squared, expoIn is 2 to the power 10 * (0.5 -
    // 1), and bounceOut first touches 1 at 1 / 2.75. Custom points come in threes, two control
    // points and an end, starting from the origin. At 0.75 the last curve is in its second
    // segment, whose points all have height 1.
    for (const auto& [f, t, expected] : std::vector<Point3>{
             {Ease::quadOut, 0.5, 0.75},
             {Ease::cubicIn, 0.5, 0.125},
             {Ease::expoIn, 0.5, std::pow(2, -5)},
             {Ease::bounceOut, 1 / 2.75, 1},
             {Ease::sineOut, 0.5, std::sin(M_PI / 4)},
             {Ease::custom({{0.25, 0.25}, {0.75, 0.75}, {1, 1}}), 0.3, 0.3},  // a straight curve
             {Ease::custom({{0, 0}, {0.5, 1}, {0.5, 1}, {0.5, 1}, {1, 1}, {1, 1}}), 0.75, 1},
         }) {
        EXPECT_NEAR(f(t), expected, 1e-6);
    }
}

// A plain object behind a custom property, as the petals' bend.
struct Bendable {
    double bend = 1;
};

TEST(TweenKitCustomProperty, DrivesAPlainObjectAndStopsWhenItIsGone) {
    auto petal = std::make_shared<Bendable>();
    // The accessors below use a raw pointer because a captured shared_ptr would keep the petal
    // alive, and resetting it would then not end its life.
    Bendable* raw = petal.get();
    int completions = 0;
    TweenKit::to(petal, 1,
                 {.props = {TweenProp::custom(
                      "bend", [raw] { return raw->bend; }, [raw](double v) { raw->bend = v; }, 0.5)},
                  .ease = Ease::linear,
                  .overwrite = false,
                  .onComplete = [&] { ++completions; }});
    Juggler::main().advanceTime(0.5);
    // Half way from 1 to 0.5.
    EXPECT_NEAR(petal->bend, 0.75, 1e-9);
    petal.reset();  // the setter would now write into freed memory
    Juggler::main().advanceTime(1);
    // The advance above goes past the tween's full second, so a tween that had survived its target
    // would have completed.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(TweenKit::numTweens(), 0);
}

// The test keeps its own pointer to the child, so the child outlives the disposal. The tween must
// therefore end because disposing the parent reaches the child, not because the child was
// destroyed.
TEST(TweenKitDisposal, DisposingAContainerDropsTheTweensOfItsChildren) {
    auto parent = make<Sprite>();
    auto child = make<Quad>(5, 5);
    parent->addChild(child);
    bool completed = false;
    TweenKit::to(child, 1, {.props = {TweenProp::x(10)}, .onComplete = [&] { completed = true; }});
    Juggler::main().advanceTime(0.1);
    parent->dispose();
    Juggler::main().advanceTime(1);
    EXPECT_FALSE(completed);
    EXPECT_EQ(TweenKit::numTweens(), 0);
}

TEST(TweenKitClip, TweensTheClipRectangleX) {
    auto sprite = make<Sprite>();
    // The tween takes its start from this rectangle, x 0, so a quarter of the way to -20 is -5.
    sprite->setClipRect(Rectangle{0, 0, 20, 10});
    TweenKit::to(sprite, 1, {.props = {TweenProp::clipX(-20)}, .ease = Ease::linear});
    Juggler::main().advanceTime(0.25);
    EXPECT_NEAR(sprite->clipRect()->x, -5, 1e-9);
}

}  // namespace

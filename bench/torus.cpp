// The dot torus on a loud passage: how long building it takes for each
// rendering ratio, and what one frame with a treble report costs per mode
// (the report plays the mode's animation, then the stage and the scheduler
// advance). Reports can come on every frame, so a frame must stay well under
// the 16.7 ms budget on the largest torus (ratio 2: 11 rings of 60 dots).
#include <benchmark/benchmark.h>

#include "game/view/animatedElements/HalfToneTorus.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/Environment.h"
#include "platform/display/Stage.h"

namespace {

void BM_BuildTorus(benchmark::State& state) {
    platform::Environment::current().contentScaleFactor = 2;
    const double ratio = static_cast<double>(state.range(0)) / 10.0;
    for (auto _ : state) {
        auto torus = HalfToneTorus::createForRatio(172, ratio);
        benchmark::DoNotOptimize(torus.get());
        torus->dispose();
    }
    state.SetLabel("ratio " + std::to_string(ratio));
}
BENCHMARK(BM_BuildTorus)->Arg(20)->Arg(30)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_LoudFrame(benchmark::State& state) {
    platform::Environment::current().contentScaleFactor = 2;
    auto stage = platform::make<platform::Stage>(512, 384);
    auto torus = HalfToneTorus::createForRatio(172, static_cast<double>(state.range(1)) / 10.0);
    stage->addChild(torus);
    torus->setMode(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        torus->processFrequency(1.5);
        stage->advanceTime(1.0 / 60);
        platform::Juggler::main().advanceTime(1.0 / 60);
    }
    state.counters["scheduled"] = platform::Juggler::main().numObjects();
    state.counters["kitTweens"] = platform::TweenKit::numTweens();
    torus->dispose();
    platform::TweenKit::killAll();
}
BENCHMARK(BM_LoudFrame)
    ->ArgsProduct({{1, 2, 3, 5, 6, 7, 8, 9, 10}, {20, 50}})
    ->ArgNames({"mode", "ratio10"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

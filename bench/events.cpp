// Dispatch cost: one event to ten listeners on one dispatcher, and a bubbling
// event through a five-deep display path. Prints the time per listener.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/EventDispatcher.h"

namespace {

void BM_DispatchToTenListeners(benchmark::State& state) {
    auto dispatcher = std::make_shared<platform::EventDispatcher>();
    int calls = 0;
    for (int i = 0; i < 10; ++i)
        dispatcher->addEventListener("update", [&calls](platform::Event&) { ++calls; });
    platform::Event event("update", false);
    for (auto _ : state) {
        dispatcher->dispatchEvent(event);
        benchmark::DoNotOptimize(calls);
    }
    // Shown as seconds per listener (target: well under 1 us).
    state.counters["per_listener"] =
        benchmark::Counter(10, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DispatchToTenListeners);

void BM_BubbleThroughFiveParents(benchmark::State& state) {
    auto root = std::make_shared<platform::Sprite>();
    std::shared_ptr<platform::Sprite> leaf = root;
    int calls = 0;
    for (int i = 0; i < 5; ++i) {
        auto child = std::make_shared<platform::Sprite>();
        leaf->addChild(child);
        leaf->addEventListener("update", [&calls](platform::Event&) { ++calls; });
        leaf = child;
    }
    for (auto _ : state) {
        leaf->dispatchEventWith("update", true);
        benchmark::DoNotOptimize(calls);
    }
}
BENCHMARK(BM_BubbleThroughFiveParents);

}  // namespace

BENCHMARK_MAIN();

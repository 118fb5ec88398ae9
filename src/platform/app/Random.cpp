#include "platform/app/Random.h"

#include <random>

#include "platform/app/AppContext.h"

namespace platform {

// One of the application context's pieces, all listed in platform/app/AppContext.h.
struct RandomState {
    std::function<double()> source;  // a test's script, when set
    std::mt19937_64 engine{std::random_device{}()};
    // Hands out the seeds of generators of their own, apart from `engine`, so that making
    // one (a particle system) never shifts the numbers randomNumber() gives after it.
    std::mt19937_64 seeds{std::random_device{}()};
};

namespace {

std::function<double()>& overrideSource() {
    return AppContext::current().state<RandomState>().source;
}

RandomState& state() {
    return AppContext::current().state<RandomState>();
}

std::mt19937_64& engine() {
    return state().engine;
}

}  // namespace

double randomNumber() {
    // A set source wins over the engine, so seeding has no visible effect until it is cleared.
    if (auto& source = overrideSource()) return source();
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine());
}

std::uint32_t randomSeed() {
    return static_cast<std::uint32_t>(state().seeds() >> 32);
}

void setRandomSource(std::function<double()> source) {
    overrideSource() = std::move(source);
}

void seedRandom(std::uint64_t seed) {
    engine().seed(seed);
    state().seeds.seed(~seed);
}

}  // namespace platform

#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// The runtime's unseeded uniform random numbers in [0, 1), used for every bit of
// visual variety (the note types use their own seeded generator instead).
double randomNumber();

// Test hook: replaces the source of randomNumber() (an empty function restores
// the default generator). Values outside [0, 1) are the caller's problem.
void setRandomSource(std::function<double()> source);
// Test hook: restarts the default generator from a known seed, so that a run
// of tests draws the same numbers whatever ran before.
void seedRandom(std::uint64_t seed);

}  // namespace platform

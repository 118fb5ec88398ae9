#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// The runtime's uniform random numbers in [0, 1), used for every bit of visual
// variety (the note types use their own seeded generator instead). Seeded from
// the system's entropy, unless a run that must repeat fixes the seed
// (seedRandom).
double randomNumber();

// A seed for a generator of its own (each particle system keeps one), never
// from a test's scripted source. seedRandom() fixes these seeds too, so one
// seed fixes every random source of the process; drawing one leaves the
// numbers of randomNumber() as they were.
std::uint32_t randomSeed();

// Test hook: replaces the source of randomNumber() (an empty function restores
// the default generator). Values outside [0, 1) are the caller's problem.
void setRandomSource(std::function<double()> source);
// Restarts the default generator, and the seeds of randomSeed(), from a known
// seed: the fixed-step runs use it so that a run repeats exactly, and tests so
// that they draw the same numbers whatever ran before.
void seedRandom(std::uint64_t seed);

}  // namespace platform

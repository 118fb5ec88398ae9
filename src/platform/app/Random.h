#pragma once

#include <functional>

namespace platform {

// The runtime's unseeded uniform random numbers in [0, 1), used for every bit of
// visual variety (the note types use their own seeded generator instead).
double randomNumber();

// Test hook: replaces the source of randomNumber() (an empty function restores
// the default generator). Values outside [0, 1) are the caller's problem.
void setRandomSource(std::function<double()> source);

}  // namespace platform

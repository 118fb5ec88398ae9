#include "framework/math/PRNG.h"

#include <cmath>

std::uint32_t PRNG::nextIntRange(double min, double max) {
    // Widening by just under half on each side gives the end values their full
    // share without ever producing min - 1 or max + 1.
    double low = min - 0.4999;
    double high = max + 0.4999;
    double x = low + (high - low) * nextDouble();
    // Through a signed 64-bit value so that a negative result wraps instead of
    // being undefined.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(x + 0.5)));
}

#pragma once

#include <cstdint>

// Park–Miller minimal-standard generator (multiplier 16807, modulus 2^31 - 1).
// The note-type chooser seeds it per level so that a level's letters come out
// the same on every play. `seed` is the whole state; owners may overwrite it.
class PRNG {
public:
    static constexpr std::uint32_t MODULUS = 2147483647u;
    static constexpr std::uint32_t MULTIPLIER = 16807u;

    std::uint32_t seed = 1;

    // Advances and returns the new seed.
    std::uint32_t nextInt() { return gen(); }
    // Advances and returns seed / (2^31 - 1), strictly inside (0, 1) for a valid seed.
    double nextDouble() { return static_cast<double>(gen()) / MODULUS; }
    // An integer from min to max; each value gets about the same share.
    std::uint32_t nextIntRange(double min, double max);
    double nextDoubleRange(double min, double max) { return min + (max - min) * nextDouble(); }

private:
    std::uint32_t gen() {
        seed = static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed) * MULTIPLIER) % MODULUS);
        return seed;
    }
};

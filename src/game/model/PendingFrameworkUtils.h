/*
 * Converts note lengths to seconds, lists keyboard letters and draws repeatable pseudo-random
 * numbers from a seed.
 */
#pragma once

// Stand-in for the shared utilities until they land in framework/utils and
// framework/math; removed when they do.

#include <cstdint>
#include <string>
#include <vector>

class AudioUtils {
  public:
    // A beat lasts 60 / bpm seconds and an eighth note half of that: 4 eighths at 120 bpm give 240
    // / 120 / 2 = 1 second.
    static double convertEighthNoteToSeconds(double bpm, int numBeats) { return numBeats * 60 / bpm / 2; }
};

class StringUtils {
  public:
    inline static const std::vector<std::string> KEYBOARD_LETTERS = {
        "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "A", "S", "D",
        "F", "G", "H", "J", "K", "L", "Z", "X", "C", "V", "B", "N", "M"};
    // Twelve letters, each held twice in a row, so index n and its pair share a letter: 4 and 5
    // both give "D".
    inline static const std::vector<std::string> KEYBOARD_LETTERS_INSTRUMENT_MAPPED = {
        "S", "S", "W", "W", "D", "D", "E", "E", "F", "F", "R", "R",
        "J", "J", "U", "U", "K", "K", "I", "I", "L", "L", "O", "O"};
};

class PRNG {
  public:
    std::uint32_t seed = 1;
    std::uint32_t nextInt() { return gen(); }
    double nextDouble() { return gen() / 2147483647.0; }

  private:
    std::uint32_t gen() {
        // The product needs 64 bits before the modulo. Seed 1 gives 16807 next; seed 0 would stay
        // 0 forever.
        return seed = static_cast<std::uint32_t>((std::uint64_t{seed} * 16807u) % 2147483647u);
    }
};

/*
 * Holds the fixed table of melody voices and turns a score's instrument name into its row, and a
 * row with a sample index into that sample's name.
 */
#include "assetgen/Instruments.h"

#include <array>

namespace assetgen {

namespace {
constexpr int kF3 = 53;
constexpr int kF2 = 41;

// Rows that stop at the reverb value leave `attack` at its default of 0.
constexpr std::array<MelodyInstrument, 9> kInstruments{{
    {"xylophone", 13, kF3, 2.0, 100, 50},
    {"enigmaPad", 91, kF3, 3.0, 96, 70, 0.035},
    {"celliStaccato", 42, kF2, 0.9, 112, 45, 0.045},
    {"tromboneStaccato", 57, kF2, 0.8, 92, 40, 0.040},
    {"fluteStaccato", 73, kF3, 0.9, 84, 55, 0.035},
    {"clavi", 7, kF3, 0.9, 100, 30},
    {"honkiTonk", 3, kF3, 1.8, 90, 40},
    {"distBass", 30, kF3, 1.0, 92, 30},
    {"resClav", 84, kF3, 0.8, 96, 40},
}};

constexpr std::array<const char*, 12> kPitchNames{"C",  "Db", "D",  "Eb", "E",  "F",
                                                  "Gb", "G",  "Ab", "A",  "Bb", "B"};
}  // namespace

std::optional<MelodyInstrument> Instruments::find(std::string_view name) {
    for (const MelodyInstrument& i : kInstruments) {
        if (i.name == name) return i;
    }
    return std::nullopt;
}

std::string Instruments::sampleName(const MelodyInstrument& instrument, int index) {
    // Index 5 above a lowest key of 53 is key 58: 58 / 12 - 1 gives octave 3, and 58 % 12 = 10
    // gives "Bb".
    int key = instrument.lowestKey + index;
    return std::string(instrument.name) + "-" + std::to_string(key / 12 - 1) + "-" + kPitchNames[key % 12];
}

}  // namespace assetgen

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace assetgen {

// A melody instrument named in the scores, with how the melody track plays it.
struct MelodyInstrument {
    std::string_view name;
    int program;       // General MIDI program
    int lowestKey;     // MIDI key of sample index 0
    double noteSteps;  // how long a note is held, in eighth notes (short for the staccato voices)
    int velocity;
    int reverb;
    // Seconds from the key press until the note is heard at strength (half its peak): slow
    // voices are pressed this much early so that what is heard lands on the grid.
    double attack = 0;
};

class Instruments {
public:
    static std::optional<MelodyInstrument> find(std::string_view name);
    // "xylophone-3-Bb" for the xylophone's index 5: instrument, octave and pitch of the sample.
    static std::string sampleName(const MelodyInstrument& instrument, int index);
};

}  // namespace assetgen

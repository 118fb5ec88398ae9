#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assetgen/SoundFontSynth.h"

namespace assetgen {

// A piece of music as authored data: parts on MIDI channels, each with notes placed on an
// eighth-note grid. Level backings, menu loops and effects all use it.
//
// {"tempo": 120, "steps": 64, "loop": false, "loudness": -18,
//  "parts": [{"name": "bass", "channel": 1, "program": 33, "volume": 100, "pan": 64,
//             "reverb": 40, "chorus": 0, "bank": -1,
//             "notes": [[step, key, lengthInSteps, velocity], ...],
//             "bends": [[step, value], ...]}]}
//
// Steps may be fractional (grace notes, trills). Channel 9 is the General MIDI drum kit.
struct Arrangement {
    struct Note {
        double step;
        int key;
        double length;
        int velocity;
    };
    struct Bend {
        double step;
        int value;
    };
    struct Part {
        std::string name;
        SynthChannel channel;
        std::vector<Note> notes;
        std::vector<Bend> bends;
    };

    int tempo = 120;
    int steps = 0;
    bool loop = false;
    double loudness = -18.0;
    std::vector<Part> parts;

    // Throws std::runtime_error naming the faulty field.
    static Arrangement parse(const nlohmann::json& json);

    double secondsPerStep() const { return 30.0 / tempo; }
    // The note list with step s sounding at firstStepSeconds + s * secondsPerStep().
    SynthScore toSynthScore(double firstStepSeconds) const;
};

}  // namespace assetgen

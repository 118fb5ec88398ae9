#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

// One channel's instrument and mix settings; values are MIDI controller ranges (0..127).
struct SynthChannel {
    int channel = 0;
    int bank = -1;  // -1 keeps the channel's own bank (the drum kit on channel 10)
    int program = 0;
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    int chorus = 0;
};

struct SynthNote {
    double time = 0;      // seconds from the start of the render
    double duration = 0;  // seconds until the key is released
    int channel = 0;
    int key = 60;
    int velocity = 100;
};

// A pitch-bend change; value 0..16383, 8192 is no bend (the default range is two semitones).
struct SynthBend {
    double time = 0;
    int channel = 0;
    int value = 8192;
};

struct SynthScore {
    std::vector<SynthChannel> channels;
    std::vector<SynthNote> notes;
    std::vector<SynthBend> bends;
};

// Renders a note list offline through the General MIDI sound font, without any audio driver.
// Every call builds its own synthesizer, so calls on different threads never share state and the
// same score always renders to the same samples.
class SoundFontSynth {
public:
    // Interleaved stereo floats at kSampleRate, exactly `frames` frames long. Throws on a missing
    // or unreadable sound font.
    static std::vector<float> render(const SynthScore& score, std::size_t frames,
                                     const std::string& soundFont = BRISOLEN_SOUNDFONT);
};

}  // namespace assetgen

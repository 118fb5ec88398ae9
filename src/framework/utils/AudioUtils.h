#pragma once

#include <array>
#include <string_view>

// Musical timing. The game's unit of musical time is the eighth note: 30 / bpm seconds.
class AudioUtils {
public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int BUFFER_SIZE = 8192;
    static constexpr int SECONDS_IN_MINUTE = 60;
    static constexpr int NUM_MEASURES_IN_BAR = 4;
    static constexpr int NUM_WHOLE_NOTES_IN_A_MEASURE = 1;
    static constexpr int NUM_HALF_NOTES_IN_A_MEASURE = 2;
    static constexpr int NUM_QUARTER_NOTES_IN_A_MEASURE = 4;
    static constexpr int NUM_EIGHTH_NOTES_IN_A_MEASURE = 8;
    static constexpr std::array<std::string_view, 12> CHROMATIC_SCALE = {"C", "Cs", "D", "Eb", "F", "Fs",
                                                                         "G", "Gs", "A", "Bb", "B", "C2"};

    static double convertEighthNoteToSeconds(double bpm, int numBeats) { return numBeats * 60.0 / bpm / 2.0; }
    // Truncated towards zero.
    static int convertEighthToSamples(double bpm, int numBeats);
    static double convertMeasureToSeconds(double bpm) { return 60.0 / bpm; }
    // One frame at the runtime's native frame rate.
    static double secondsPerFrame();
};

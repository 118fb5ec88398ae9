/*
 * Defines frequency bands as edge pairs for FrequencyFerret::hearken, with names to go with them.
 * From LOW to ULTRA_HIGH each band starts at the edge where the one before ends, and since the
 * watcher excludes the upper bin, no bin is counted in two of them.
 */
#pragma once

#include <array>

// Band edges in Hz, [low, high].
class FrequencyRange {
public:
    using Edges = std::array<int, 2>;
    static constexpr Edges LOW = {20, 160};
    static constexpr Edges LOW_MID = {160, 400};
    static constexpr Edges MID = {400, 2400};
    static constexpr Edges HIGH_MID = {2400, 6000};
    static constexpr Edges HIGH = {6000, 12000};
    static constexpr Edges ULTRA_HIGH = {12000, 22050};
    static constexpr Edges FULL_BANDWIDTH = {20, 22050};
};

class FrequencyBand {
public:
    static constexpr const char* LOW = "low";
    static constexpr const char* LOW_MID = "lowMid";
    static constexpr const char* MID = "mid";
    static constexpr const char* HIGH_MID = "highMid";
    static constexpr const char* HIGH = "high";
    static constexpr const char* ULTRA_HIGH = "ultraHigh";
    static constexpr const char* FULL_BANDWIDTH = "fullBandwidth";
};

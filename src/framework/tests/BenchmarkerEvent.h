/*
 * Holds the type string a benchmark run ends with.
 */
#pragma once

class BenchmarkerEvent {
public:
    static constexpr const char* COMPLETE = "complete";
};

/*
 * Holds the tags that tell sequence collections from duration ones.
 */
#pragma once

class CompletionType {
public:
    static constexpr const char* SEQUENCE = "Sequence";
    static constexpr const char* DURATION = "Duration";
};

#pragma once

#include <string>
#include <vector>

// The note-type names and their classes; what each type is and does is a row
// of the content table (assets/QuorvaleContent.h), and the lists below are read
// from it.
class NoteType {
public:
    static constexpr const char* NONE = "none";
    static constexpr const char* SEED = "seed";
    static constexpr const char* GROW = "grow";
    static constexpr const char* SUN = "sun";
    static constexpr const char* RAIN = "rain";
    static constexpr const char* MOON = "moon";
    static constexpr const char* BIRD = "bird";
    static constexpr const char* BEE = "bee";
    static constexpr const char* STORM = "storm";

    static constexpr const char* TARGET = "target";
    static constexpr const char* DISTRACTOR = "distractor";

    static const std::vector<std::string>& targetTypes();
    static const std::vector<std::string>& distractorTypes();
    static const std::vector<std::string>& invaderTypes();

    // "target" for a listed target type; "distractor" for everything else,
    // "none" and unknown names included.
    static std::string TARGET_VALUE_LOOKUP(const std::string& noteType);
    static bool IS_INVADER(const std::string& noteType);
    static bool isTarget(const std::string& noteType);
};

#pragma once

#include <string>
#include <vector>

// The letters each round button stands for: the keys left and right of the
// keyboard's middle, row by row.
class KeyboardButtonLettersLookup {
public:
    static const std::vector<std::string> LEFT_BUTTON_LETTERS;
    static const std::vector<std::string> RIGHT_BUTTON_LETTERS;

    // Empty for any other position ("Center" included).
    static std::vector<std::string> getButtonLetters(const std::string& position);
};

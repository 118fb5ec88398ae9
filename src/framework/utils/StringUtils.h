#pragma once

#include <array>
#include <locale>
#include <string>
#include <string_view>

class StringUtils {
public:
    // The letters in keyboard-row order.
    static constexpr std::array<std::string_view, 26> KEYBOARD_LETTERS = {
        "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "A", "S", "D",
        "F", "G", "H", "J", "K", "L", "Z", "X", "C", "V", "B", "N", "M"};

    // One letter per sample index of a score step: indices 0 to 11 lie on the
    // left half of the keyboard, 12 to 23 on the right half.
    static constexpr std::array<std::string_view, 24> KEYBOARD_LETTERS_INSTRUMENT_MAPPED = {
        "S", "S", "W", "W", "D", "D", "E", "E", "F", "F", "R", "R",
        "J", "J", "U", "U", "K", "K", "I", "I", "L", "L", "O", "O"};

    // The integer in the user's default locale, with that locale's grouping.
    static std::string getCommaDelimitedStringFromInt(int number);
    // The same in a given locale (tests pass one with known grouping).
    static std::string getCommaDelimitedStringFromInt(int number, const std::locale& locale);

    // The user's default locale, or the classic one when the environment names a
    // locale the system does not have.
    static const std::locale& userLocale();
};

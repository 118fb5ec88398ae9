/*
 * Splits the 26 letters of a QWERTY keyboard into 15 for the left button and 11 for the right, and
 * finds a half by position name.
 */
#include "game/view/keyboard/KeyboardButtonLettersLookup.h"

#include "game/view/keyboard/KeyboardButtonPosition.h"

const std::vector<std::string> KeyboardButtonLettersLookup::LEFT_BUTTON_LETTERS = {
    "Q", "W", "E", "R", "T", "A", "S", "D", "F", "G", "Z", "X", "C", "V", "B"};
const std::vector<std::string> KeyboardButtonLettersLookup::RIGHT_BUTTON_LETTERS = {
    "Y", "U", "I", "O", "P", "H", "J", "K", "L", "N", "M"};

// Returns a copy, so callers may change their list freely.
std::vector<std::string> KeyboardButtonLettersLookup::getButtonLetters(const std::string& position) {
    if (position == KeyboardButtonPosition::LEFT) return LEFT_BUTTON_LETTERS;
    if (position == KeyboardButtonPosition::RIGHT) return RIGHT_BUTTON_LETTERS;
    return {};
}

#pragma once

#include <optional>
#include <string_view>

namespace platform {

// A key in the game's convention: keyCode names the key (capital letters
// 65..90, digits 48..57, space 32, enter 13, escape 27, backspace 8, arrows
// left 37, up 38, right 39, down 40); charCode is the character it types, 0 for
// none.
struct KeyInfo {
    int keyCode = 0;
    int charCode = 0;
    bool operator==(const KeyInfo&) const = default;
};

struct KeyMap {
    // SDL's key symbol and modifier state to our key; nothing for keys the game
    // has no use for (keypad, function keys, modifiers, ...). Shift or caps lock
    // makes a letter type its capital.
    static std::optional<KeyInfo> fromSdl(int sdlKeycode, unsigned sdlModifiers);
    // A key as an input script names it: one character ("a", "7") or a name
    // ("SPACE", "LEFT", "ENTER", ...). A lower-case letter types itself, an
    // upper-case one its capital (as with shift held).
    static std::optional<KeyInfo> fromName(std::string_view name);
};

}  // namespace platform

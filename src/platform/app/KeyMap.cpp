/*
 * Translates SDL key symbols and script names into the game's key and character codes through one
 * table. Both lookups scan its rows and return nothing when no row matches. They differ in how a
 * letter becomes a capital: live input looks at the modifiers, a script at the case of the letter
 * itself.
 */
#include "platform/app/KeyMap.h"

#include <SDL.h>

#include <array>
#include <cctype>
#include <string>

namespace platform {

namespace {

struct Row {
    SDL_Keycode sdl;
    const char* name;  // how input scripts spell it (letters and digits also as one character)
    // For a letter this is also the character code of its capital, which both lookups use as the
    // shifted character.
    int keyCode;
    // 0 for the arrows, which type nothing.
    int charCode;  // unshifted
};

// Every key the game hears, in one place.
constexpr std::array kRows = {
    Row{SDLK_a, "A", 65, 'a'},          Row{SDLK_b, "B", 66, 'b'},
    Row{SDLK_c, "C", 67, 'c'},          Row{SDLK_d, "D", 68, 'd'},
    Row{SDLK_e, "E", 69, 'e'},          Row{SDLK_f, "F", 70, 'f'},
    Row{SDLK_g, "G", 71, 'g'},          Row{SDLK_h, "H", 72, 'h'},
    Row{SDLK_i, "I", 73, 'i'},          Row{SDLK_j, "J", 74, 'j'},
    Row{SDLK_k, "K", 75, 'k'},          Row{SDLK_l, "L", 76, 'l'},
    Row{SDLK_m, "M", 77, 'm'},          Row{SDLK_n, "N", 78, 'n'},
    Row{SDLK_o, "O", 79, 'o'},          Row{SDLK_p, "P", 80, 'p'},
    Row{SDLK_q, "Q", 81, 'q'},          Row{SDLK_r, "R", 82, 'r'},
    Row{SDLK_s, "S", 83, 's'},          Row{SDLK_t, "T", 84, 't'},
    Row{SDLK_u, "U", 85, 'u'},          Row{SDLK_v, "V", 86, 'v'},
    Row{SDLK_w, "W", 87, 'w'},          Row{SDLK_x, "X", 88, 'x'},
    Row{SDLK_y, "Y", 89, 'y'},          Row{SDLK_z, "Z", 90, 'z'},
    Row{SDLK_0, "0", 48, '0'},          Row{SDLK_1, "1", 49, '1'},
    Row{SDLK_2, "2", 50, '2'},          Row{SDLK_3, "3", 51, '3'},
    Row{SDLK_4, "4", 52, '4'},          Row{SDLK_5, "5", 53, '5'},
    Row{SDLK_6, "6", 54, '6'},          Row{SDLK_7, "7", 55, '7'},
    Row{SDLK_8, "8", 56, '8'},          Row{SDLK_9, "9", 57, '9'},
    Row{SDLK_SPACE, "SPACE", 32, ' '},  Row{SDLK_RETURN, "ENTER", 13, '\r'},
    Row{SDLK_ESCAPE, "ESCAPE", 27, 27}, Row{SDLK_BACKSPACE, "BACKSPACE", 8, 8},
    Row{SDLK_LEFT, "LEFT", 37, 0},      Row{SDLK_UP, "UP", 38, 0},
    Row{SDLK_RIGHT, "RIGHT", 39, 0},    Row{SDLK_DOWN, "DOWN", 40, 0},
};

// The key codes of digits, arrows and the other named keys all lie below 'A', so the range alone
// picks out letters.
bool isLetter(const Row& row) {
    return row.keyCode >= 'A' && row.keyCode <= 'Z';
}

}  // namespace

std::optional<KeyInfo> KeyMap::fromSdl(int sdlKeycode, unsigned sdlModifiers) {
    for (const Row& row : kRows) {
        if (row.sdl != sdlKeycode) continue;
        bool shift = (sdlModifiers & KMOD_SHIFT) != 0;
        bool caps = (sdlModifiers & KMOD_CAPS) != 0;
        int ch = row.charCode;
        // Shift and caps lock cancel each other: with either one, A types 65, with both or neither
        // 97. Other keys keep their unshifted character, so shift and 1 still gives '1'.
        if (isLetter(row) && shift != caps) ch = row.keyCode;
        return KeyInfo{row.keyCode, ch};
    }
    return std::nullopt;
}

std::optional<KeyInfo> KeyMap::fromName(std::string_view name) {
    if (name.size() == 1) {
        // Unsigned, so that a byte above 127 doesn't turn negative in the comparisons.
        unsigned char c = static_cast<unsigned char>(name[0]);
        for (const Row& row : kRows) {
            // The lower bound keeps space and the control characters out of the one-character
            // form; they must be named, as in "SPACE".
            if (row.charCode == c && row.charCode > ' ') return KeyInfo{row.keyCode, row.charCode};
            if (isLetter(row) && row.keyCode == c) return KeyInfo{row.keyCode, row.keyCode};
        }
        return std::nullopt;
    }
    std::string upper(name);
    // Longer names match in any case, so "space" and "Space" both find the row. An empty name
    // matches no row.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Row& row : kRows) {
        if (upper == row.name) return KeyInfo{row.keyCode, row.charCode};
    }
    return std::nullopt;
}

}  // namespace platform

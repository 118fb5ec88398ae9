/*
 * Checks the two ways to the game's key codes: from an SDL key with its modifiers, and from a name
 * as written in an input script. Both give a key code paired with a character code, or nothing for
 * a key the game does not use.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/app/KeyMap.h"

using platform::KeyInfo;
using platform::KeyMap;

TEST(KeyMap, SdlKeysToGameCodes) {
    struct Case {
        SDL_Keycode sym;
        unsigned mod;
        std::optional<KeyInfo> expected;
    };
    // A letter's key code is that of its capital (SDLK_a is 97 and becomes 65), and only the
    // character follows shift and caps lock. Control leaves it alone. Arrows have no character and
    // give 0, while return, escape and backspace repeat their key code.
    const Case cases[] = {
        {SDLK_a, KMOD_NONE, KeyInfo{65, 'a'}},
        {SDLK_z, KMOD_NONE, KeyInfo{90, 'z'}},
        {SDLK_q, KMOD_LSHIFT, KeyInfo{81, 'Q'}},
        {SDLK_q, KMOD_CAPS, KeyInfo{81, 'Q'}},
        {SDLK_q, KMOD_CAPS | KMOD_RSHIFT, KeyInfo{81, 'q'}},  // shift undoes caps lock
        {SDLK_m, KMOD_LCTRL, KeyInfo{77, 'm'}},
        {SDLK_0, KMOD_NONE, KeyInfo{48, '0'}},
        {SDLK_9, KMOD_NONE, KeyInfo{57, '9'}},
        {SDLK_SPACE, KMOD_NONE, KeyInfo{32, ' '}},
        {SDLK_LEFT, KMOD_NONE, KeyInfo{37, 0}},
        {SDLK_UP, KMOD_NONE, KeyInfo{38, 0}},
        {SDLK_RIGHT, KMOD_NONE, KeyInfo{39, 0}},
        {SDLK_DOWN, KMOD_NONE, KeyInfo{40, 0}},
        {SDLK_RETURN, KMOD_NONE, KeyInfo{13, 13}},
        {SDLK_ESCAPE, KMOD_NONE, KeyInfo{27, 27}},
        {SDLK_BACKSPACE, KMOD_NONE, KeyInfo{8, 8}},
        // Keys the game has no use for map to nothing, even where SDL's codes
        // would collide with ours (SDL's keypad and function keys are large numbers,
        // but SDLK_TAB is 9 and must not pass as anything).
        {SDLK_KP_1, KMOD_NONE, std::nullopt},
        {SDLK_KP_ENTER, KMOD_NONE, std::nullopt},
        {SDLK_KP_SPACE, KMOD_NONE, std::nullopt},
        {SDLK_F1, KMOD_NONE, std::nullopt},
        {SDLK_F12, KMOD_NONE, std::nullopt},
        {SDLK_TAB, KMOD_NONE, std::nullopt},
        {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyMap::fromSdl(c.sym, c.mod), c.expected) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
    }
}

TEST(KeyMap, ScriptNames) {
    // A single letter keeps its case in the character, so "a" and "A" share code 65 but differ in
    // the second value. Longer names match in either case. A raw escape character is refused
    // although 27 is the code of ESCAPE: only the name counts.
    const std::pair<const char*, std::optional<KeyInfo>> cases[] = {
        {"a", KeyInfo{65, 'a'}},     {"A", KeyInfo{65, 'A'}},     {"7", KeyInfo{55, '7'}},
        {"SPACE", KeyInfo{32, ' '}}, {"space", KeyInfo{32, ' '}}, {"LEFT", KeyInfo{37, 0}},
        {"Enter", KeyInfo{13, 13}},  {"ESCAPE", KeyInfo{27, 27}}, {"BACKSPACE", KeyInfo{8, 8}},
        {"DOWN", KeyInfo{40, 0}},    {"F1", std::nullopt},        {"!", std::nullopt},
        {"", std::nullopt},          {"KP_1", std::nullopt},      {"\x1b", std::nullopt},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(KeyMap::fromName(name), expected) << "'" << name << "'";
}

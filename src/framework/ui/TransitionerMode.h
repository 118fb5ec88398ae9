#pragma once

// How the curtain fades: to or from black, to or from white, or at once.
class TransitionerMode {
public:
    static constexpr const char* NONE = "none";
    static constexpr const char* FADE_BLACK = "fadeBlack";
    static constexpr const char* FADE_WHITE = "fadeWhite";
};

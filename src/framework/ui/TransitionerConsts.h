#pragma once

class TransitionerConsts {
public:
    // Seconds of a fade when the caller names no length.
    static constexpr double TWEEN_TIME_DEFAULT = 0.5;
};

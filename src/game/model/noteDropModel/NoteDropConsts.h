#pragma once

// A letter reaches its target ten eighth notes after it is read and can be
// answered within two eighth notes either side.
class NoteDropConsts {
public:
    static constexpr int TARGET_TIME_NUM_BEATS = 10;
    static constexpr int ACTIVE_WINDOW_NUM_BEATS = 2;
};

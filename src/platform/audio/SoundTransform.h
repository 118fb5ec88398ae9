#pragma once

namespace platform {

// How loud a channel plays and where it sits between the speakers.
// volume: 0 (silent) to 1 (as recorded); pan: -1 (left only) to 1 (right only).
struct SoundTransform {
    double volume = 1.0;
    double pan = 0.0;
};

}  // namespace platform

/*
 * Measures the seconds between frames with SDL's performance counter, held within a range.
 */
#include "platform/app/FrameDriver.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

double ClockFrameDriver::nextFrame() {
    std::uint64_t now = SDL_GetPerformanceCounter();
    double passed = 0;
    // Zero marks no earlier frame, so the first call after reset() passes 0 seconds.
    if (last_ != 0) {
        passed = static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
    }
    last_ = now;
    return std::clamp(passed, 0.0, maxPassedTime_);
}

}  // namespace platform

/*
 * Converts eighth notes to samples and frames to seconds.
 */
#include "framework/utils/AudioUtils.h"

#include "platform/app/Environment.h"

int AudioUtils::convertEighthToSamples(double bpm, int numBeats) {
    // At 120 bpm one eighth gives 0.25 * 44100 = 11025.
    return static_cast<int>(numBeats * 60.0 / bpm / 2.0 * 44100);
}

double AudioUtils::secondsPerFrame() {
    return 1.0 / platform::Environment::current().frameRate;
}

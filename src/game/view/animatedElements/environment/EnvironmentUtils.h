#pragma once

#include <memory>
#include <string>

#include "platform/particles/ParticleSystem.h"

// What the weather effects share: their particle systems, read from the
// embedded definition and picture of one name, and their random numbers.
class EnvironmentUtils {
public:
    // A system from <assets>/particles/<pex>.xml and <png>.png, with at most
    // maxCapacity particles (< 0: the definition's own limit), added to the
    // frame scheduler. A missing or damaged file logs one line and gives a
    // system that emits nothing (an invalid definition or an empty picture).
    static std::shared_ptr<platform::ParticleSystem> createParticleSystem(const std::string& pex,
                                                                          const std::string& png,
                                                                          int maxCapacity = -1);
    // Takes the system off the frame scheduler, disposes it and releases its texture.
    static void releaseParticleSystem(const std::shared_ptr<platform::ParticleSystem>& system);

    // A fresh uniform number in [0, 1).
    static double random();
};

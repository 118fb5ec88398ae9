#pragma once

#include <memory>

class MetronomeVO;

// An element of the game screen that follows the player's progress.
class IProgressable {
public:
    virtual ~IProgressable() = default;
    virtual void setResponseOutcome(bool correct) = 0;
    virtual void setBeat(const std::shared_ptr<MetronomeVO>& beat) = 0;
    virtual void setStreak(int streak) = 0;
    virtual void setCoherence(int level) = 0;
};

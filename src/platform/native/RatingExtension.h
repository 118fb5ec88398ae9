#pragma once

#include <memory>
#include <string>

#include "platform/events/EventDispatcher.h"

namespace platform {

// What the rating prompt shows and when it may first ask and ask again.
struct RatingPromptSettings {
    std::string appID;
    std::string title;
    std::string message;
    std::string rateNowText;
    std::string notNowText;
    std::string neverText;
    int minLaunchesTillPrompt = 0;
    int minEventsTillPrompt = 0;
    int minDaysTillPrompt = 0;
    int coolDownDaysTillPrompt = 0;
};

// The phone's native rating-prompt extension, which keeps its own counters and
// alone decides when to ask. This base is the stand-in: not supported, does nothing.
class RatingExtension : public EventDispatcher {
public:
    virtual bool isSupported() const { return false; }
    virtual void configure(const RatingPromptSettings& settings);
    virtual void applicationLaunched() {}
    virtual void useTestMode() {}

    static std::shared_ptr<RatingExtension> instance();
    // Null puts the stand-in back.
    static void setInstance(std::shared_ptr<RatingExtension> extension);
};

}  // namespace platform

/*
 * Passes the rating prompt's texts and thresholds, the launch notice and the test switch on to the
 * platform's rating extension. The service holds no state of its own: each forwarding method
 * fetches the extension afresh and does nothing where it is unsupported. The one instance sits in
 * the application context and is made on the first getInstance() call.
 */
#include "services/rate/RatingService.h"

#include <memory>
#include <stdexcept>

#include "framework/core/ContextPieces.h"
#include "platform/app/AppContext.h"
#include "platform/native/RatingExtension.h"

// One of the application context's pieces, all listed in framework/core/ContextPieces.h.
struct InstalledRatingService {
    std::unique_ptr<RatingService> instance;
};

namespace {
std::unique_ptr<RatingService>& instanceSlot() {
    return platform::AppContext::current().state<InstalledRatingService>().instance;
}
// Raised only around the construction in getInstance(), so that the public constructor can refuse
// every other caller.
bool constructing = false;
}  // namespace

RatingService::RatingService() {
    if (!constructing || instanceSlot()) throw std::logic_error("Singleton class.  Use getInstance() method");
}

RatingService& RatingService::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        constructing = true;
        slot.reset(new RatingService());
        constructing = false;
    }
    return *slot;
}

// Destroys the instance, so a reference obtained earlier from getInstance() must not be used
// afterwards.
void RatingService::resetForTests() {
    instanceSlot().reset();
}

void RatingService::create(const std::string& appleID, const std::string& title, const std::string& message,
                           const std::string& rateNow, const std::string& notNow, const std::string& never,
                           int minLaunchesTillPrompt, int minEventsTillPrompt, int minDaysTillPrompt,
                           int coolDownDaysTillPrompt) {
    auto extension = platform::RatingExtension::instance();
    if (!extension->isSupported()) return;
    // The settings are gathered in full and handed over in one configure call; nothing is kept
    // here, so changing one value means calling create again with all of them.
    platform::RatingPromptSettings settings;
    settings.appID = appleID;
    settings.title = title;
    settings.message = message;
    settings.rateNowText = rateNow;
    settings.notNowText = notNow;
    settings.neverText = never;
    settings.minLaunchesTillPrompt = minLaunchesTillPrompt;
    settings.minEventsTillPrompt = minEventsTillPrompt;
    settings.minDaysTillPrompt = minDaysTillPrompt;
    settings.coolDownDaysTillPrompt = coolDownDaysTillPrompt;
    extension->configure(settings);
}

void RatingService::onLaunch() {
    auto extension = platform::RatingExtension::instance();
    if (extension->isSupported()) extension->applicationLaunched();
}

void RatingService::useTestMode() {
    auto extension = platform::RatingExtension::instance();
    if (extension->isSupported()) extension->useTestMode();
}

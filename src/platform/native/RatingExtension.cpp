/*
 * Keeps the rating extension in use as state of the current AppContext; until setInstance()
 * replaces it, that is a base object, whose configure() ignores the settings.
 */
#include "platform/native/RatingExtension.h"

#include "platform/app/AppContext.h"

namespace platform {

namespace {
struct InstalledRatingExtension {
    std::shared_ptr<RatingExtension> extension = std::make_shared<RatingExtension>();
};
std::shared_ptr<RatingExtension>& slot() {
    return AppContext::current().state<InstalledRatingExtension>().extension;
}
}  // namespace

void RatingExtension::configure(const RatingPromptSettings&) {}

std::shared_ptr<RatingExtension> RatingExtension::instance() {
    return slot();
}

// Null is turned into a new base object, so callers of instance() need no null check.
void RatingExtension::setInstance(std::shared_ptr<RatingExtension> extension) {
    slot() = extension ? std::move(extension) : std::make_shared<RatingExtension>();
}

}  // namespace platform

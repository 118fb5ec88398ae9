/*
 * Keeps one rating extension per application context, a do-nothing one until another is installed.
 */
#include "platform/native/RatingExtension.h"

#include "platform/app/AppContext.h"

namespace platform {

// One of the application context's pieces, all listed in platform/app/AppContext.h.
struct InstalledRatingExtension {
    std::shared_ptr<RatingExtension> extension = std::make_shared<RatingExtension>();
};

namespace {
// Returned by reference so that setInstance can replace the held pointer; the context is looked up
// anew at each call.
std::shared_ptr<RatingExtension>& slot() {
    return AppContext::current().state<InstalledRatingExtension>().extension;
}
}  // namespace

void RatingExtension::configure(const RatingPromptSettings&) {}

std::shared_ptr<RatingExtension> RatingExtension::instance() {
    return slot();
}

void RatingExtension::setInstance(std::shared_ptr<RatingExtension> extension) {
    slot() = extension ? std::move(extension) : std::make_shared<RatingExtension>();
}

}  // namespace platform

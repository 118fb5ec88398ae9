#include "platform/native/RatingExtension.h"

namespace platform {

namespace {
std::shared_ptr<RatingExtension>& slot() {
    static std::shared_ptr<RatingExtension> extension = std::make_shared<RatingExtension>();
    return extension;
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

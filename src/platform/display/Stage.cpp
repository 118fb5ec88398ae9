/*
 * Sends frame and key events through the display tree and answers hit tests and bounds for its
 * root.
 */
#include "platform/display/Stage.h"

namespace platform {

Stage::Stage(double width, double height, std::uint32_t color)
    : width_(width), height_(height), color_(color) {}

void Stage::advanceTime(double passedTime) {
    EnterFrameEvent event(passedTime);
    broadcastEvent(event);
}

void Stage::broadcastKeyEvent(KeyboardEvent& event) {
    broadcastEvent(event);
}

DisplayObject* Stage::hitTest(const Point& local) {
    // A hidden or untouchable stage gives null, and its children are not asked.
    if (!visible() || !touchable()) return nullptr;
    if (DisplayObject* hit = DisplayObjectContainer::hitTest(local)) return hit;
    return this;
}

// Measures the stage's set size, whatever its children cover.
Rectangle Stage::getBounds(const DisplayObject* targetSpace) const {
    return getTransformationMatrix(targetSpace).transformRect({0, 0, width_, height_});
}

}  // namespace platform

#pragma once

#include <cstdint>

#include "platform/display/DisplayObjectContainer.h"

namespace platform {

// The root of the display tree, at the logical stage size. The runtime draws it
// into the viewport at the content scale factor.
class Stage : public DisplayObjectContainer {
public:
    Stage(double width, double height, std::uint32_t color = 0x000000);

    double stageWidth() const { return width_; }
    double stageHeight() const { return height_; }
    void setStageSize(double w, double h) {
        width_ = w;
        height_ = h;
    }
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t c) { color_ = c; }

    // One frame: the stage's own enter-frame listeners first, then those of
    // every display object on the stage.
    void advanceTime(double passedTime);
    // Key events reach the stage and every display object on it.
    void broadcastKeyEvent(KeyboardEvent& event);

    // Hit testing never misses: outside any child, the stage itself is hit.
    DisplayObject* hitTest(const Point& local) override;
    Rectangle getBounds(const DisplayObject* targetSpace) const override;

private:
    double width_;
    double height_;
    std::uint32_t color_;
};

}  // namespace platform

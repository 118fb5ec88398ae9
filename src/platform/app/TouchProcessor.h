#pragma once

#include <memory>

#include "platform/events/TouchEvent.h"

namespace platform {

class Stage;

// Turns one pointer (the mouse, or a finger while multitouch is off) into
// touch events on a stage. Coordinates are stage points. A press hits the
// topmost touchable object; the move and the release that follow go to that
// same object, wherever the pointer is by then. Events bubble from the target.
class TouchProcessor {
public:
    explicit TouchProcessor(std::weak_ptr<Stage> stage = {}) : stage_(std::move(stage)) {}
    void setStage(std::weak_ptr<Stage> stage) { stage_ = std::move(stage); }

    void pointerDown(double x, double y);
    // A drag while pressed, a hover otherwise.
    void pointerMove(double x, double y);
    void pointerUp(double x, double y);
    // The pointer left the window: whatever it hovered is hovered no more.
    void pointerLeave();

    bool isPressed() const { return pressed_; }

private:
    std::shared_ptr<DisplayObject> hitAt(double x, double y) const;
    void send(const std::shared_ptr<DisplayObject>& receiver, const Touch& touch);
    void hover(double x, double y);

    std::weak_ptr<Stage> stage_;
    Touch touch_;
    bool pressed_ = false;
    std::weak_ptr<DisplayObject> hoverTarget_;
};

}  // namespace platform

#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/display/Geometry.h"
#include "platform/events/Event.h"

namespace platform {

class DisplayObject;

enum class TouchPhase { Began, Moved, Stationary, Ended, Hover };

// One finger (or the mouse acting as one), in stage coordinates. The target is
// the object hit when the touch began (for a hover, the object under the
// pointer); it is weak so a touch never keeps a removed object alive.
struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Hover;
    double globalX = 0;
    double globalY = 0;
    double previousGlobalX = 0;
    double previousGlobalY = 0;
    std::weak_ptr<DisplayObject> target;

    // The position in the space of the given object (the stage's when null).
    Point getLocation(const DisplayObject* space) const;
    Point getPreviousLocation(const DisplayObject* space) const;
    // The object itself or one of its ancestors is the touch's target.
    bool isTouching(const DisplayObject* target) const;
};

// "touch", bubbling from the touched object. It carries every touch of the
// moment; listeners pick theirs with getTouch(this, phase).
class TouchEvent : public Event {
public:
    explicit TouchEvent(std::vector<Touch> touches);

    const std::vector<Touch>& touches() const { return touches_; }
    // The first touch whose target is the given object or inside it, in the
    // given phase (any phase when none is given); null when there is none.
    const Touch* getTouch(const DisplayObject* target, std::optional<TouchPhase> phase = std::nullopt) const;
    std::vector<const Touch*> getTouches(const DisplayObject* target,
                                         std::optional<TouchPhase> phase = std::nullopt) const;
    bool interactsWith(const DisplayObject* target) const { return getTouch(target) != nullptr; }

private:
    std::vector<Touch> touches_;
};

}  // namespace platform

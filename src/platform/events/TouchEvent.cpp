/*
 * Answers where a touch is and which objects it concerns. Locations are converted from stage
 * coordinates on request, while the event's queries filter its touches by phase and by isTouching.
 * Returned pointers refer to the event's own list and must not outlive it.
 */
#include "platform/events/TouchEvent.h"

#include "platform/display/DisplayObjectContainer.h"

namespace platform {

Point Touch::getLocation(const DisplayObject* space) const {
    if (space == nullptr) return {globalX, globalY};
    return space->globalToLocal({globalX, globalY});
}

Point Touch::getPreviousLocation(const DisplayObject* space) const {
    if (space == nullptr) return {previousGlobalX, previousGlobalY};
    return space->globalToLocal({previousGlobalX, previousGlobalY});
}

// Walks from the hit object up through its parents, so a container counts as touched when a
// descendant was hit. An expired target or a null object gives false.
bool Touch::isTouching(const DisplayObject* object) const {
    auto hit = target.lock();
    if (!hit || object == nullptr) return false;
    for (const DisplayObject* o = hit.get(); o != nullptr; o = o->parent()) {
        if (o == object) return true;
    }
    return false;
}

TouchEvent::TouchEvent(std::vector<Touch> touches)
    : Event(EventType::TOUCH, true), touches_(std::move(touches)) {}

const Touch* TouchEvent::getTouch(const DisplayObject* target, std::optional<TouchPhase> phase) const {
    for (const Touch& t : touches_) {
        if ((!phase || t.phase == *phase) && t.isTouching(target)) return &t;
    }
    return nullptr;
}

std::vector<const Touch*> TouchEvent::getTouches(const DisplayObject* target,
                                                 std::optional<TouchPhase> phase) const {
    std::vector<const Touch*> out;
    for (const Touch& t : touches_) {
        if ((!phase || t.phase == *phase) && t.isTouching(target)) out.push_back(&t);
    }
    return out;
}

}  // namespace platform

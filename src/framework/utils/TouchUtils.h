#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/EventDispatcher.h"

class TouchUtils {
public:
    // The touched object itself or its nearest ancestor that is a T (or derives
    // from it), or null after a log line. The event's dispatch keeps the path
    // alive, so the result is good for the rest of the handler.
    template <class T>
    static T* getTopLevelDisplayObjectFromTouch(platform::EventDispatcher* eventTarget) {
        auto* object = dynamic_cast<platform::DisplayObject*>(eventTarget);
        for (platform::DisplayObject* o = object; o; o = o->parent()) {
            if (auto* match = dynamic_cast<T*>(o)) return match;
        }
        logNotFound();
        return nullptr;
    }

private:
    static void logNotFound();
};

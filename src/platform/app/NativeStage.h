#pragma once

#include <functional>
#include <map>
#include <memory>

#include "platform/events/EventDispatcher.h"

namespace platform {

// The runtime's own stage, apart from the display framework's: it sends
// "keyDown" and "keyUp" (KeyboardEvent) and the native "enterFrame"
// (EnterFrameEvent) every frame, before the display framework's frame.
class NativeStage : public NativeEventDispatcher {
public:
    static const std::shared_ptr<NativeStage>& instance();
};

// Work the runtime runs once a frame before the frame events (the mixer's
// silent clock, for one). Each hook gets the passed time in seconds.
class FrameHooks {
public:
    using Hook = std::function<void(double)>;
    static int add(Hook hook);
    static void remove(int id);
    static void run(double passedTime);

private:
    static std::map<int, Hook>& hooks();
};

}  // namespace platform

#pragma once

#include <memory>
#include <string>

namespace platform {

class EventDispatcher;
class Stage;

// What the runtime knows about the device it runs on. The runtime fills it at
// start-up (after a --device profile is applied) before any game code runs;
// tests set it directly.
struct Environment {
    std::string os = "Linux";            // operating-system string, e.g. "Linux 6.1", "iPhone OS 16.0"
    std::string manufacturer = "Linux";  // e.g. "Android Linux", "iOS"
    int screenWidth = 1024;              // full-screen size in pixels
    int screenHeight = 768;
    double frameRate = 60;          // native frame rate
    double contentScaleFactor = 1;  // viewport pixels per logical point
    std::weak_ptr<Stage> stage;     // the display framework's stage, once made

    // The stage as the sender of the frame events, for code that only listens
    // to it (the models) and so need not see the display framework.
    std::weak_ptr<EventDispatcher> frameEvents() const;

    static Environment& current();
};

}  // namespace platform

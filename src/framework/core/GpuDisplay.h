#pragma once

#include <functional>
#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/display/Geometry.h"
#include "platform/events/EventDispatcher.h"

namespace platform {
class Runtime;
class Stage;
}  // namespace platform

// The GPU display framework as the application sees it: the runtime's stage,
// drawn into a viewport, with a root object of a class the application names.
// The root is made once the display is up, at the first frame after
// construction, and announced with "rootCreated": the application subscribes
// in between, as it would for a context that comes up asynchronously.
class GpuDisplay : public platform::EventDispatcher {
public:
    static constexpr const char* ROOT_CREATED = "rootCreated";
    using RootClass = std::function<std::shared_ptr<platform::DisplayObject>()>;

    // Settings of every display, made before one is built.
    static inline bool multitouchEnabled = false;
    static inline bool handleLostContext = true;

    GpuDisplay(RootClass rootClass, platform::Runtime& runtime, const platform::Rectangle& viewport);
    ~GpuDisplay() override;
    GpuDisplay(const GpuDisplay&) = delete;
    GpuDisplay& operator=(const GpuDisplay&) = delete;

    // The logical stage, in points.
    void setStageSize(double width, double height);
    platform::Stage& stage() const;
    const platform::Rectangle& viewport() const { return _viewport; }
    // Null until "rootCreated".
    const std::shared_ptr<platform::DisplayObject>& root() const { return _root; }

    // Frames, the frame scheduler and drawing run only while started.
    void start();
    void stop();
    bool isStarted() const;

    // Samples asked of the display's drawing surface. The runtime made its
    // surface before the game ran, so this is a request the runtime may not
    // meet.
    void setAntiAliasing(int samples) { _antiAliasing = samples; }
    int antiAliasing() const { return _antiAliasing; }
    void setSimulateMultitouch(bool on) { _simulateMultitouch = on; }
    bool simulateMultitouch() const { return _simulateMultitouch; }
    void setEnableErrorChecking(bool on) { _enableErrorChecking = on; }
    bool enableErrorChecking() const { return _enableErrorChecking; }

private:
    void createRoot();

    RootClass _rootClass;
    platform::Runtime& _runtime;
    platform::Rectangle _viewport;
    std::shared_ptr<platform::DisplayObject> _root;
    int _frameHook = 0;
    int _antiAliasing = 0;
    bool _simulateMultitouch = false;
    bool _enableErrorChecking = false;
};

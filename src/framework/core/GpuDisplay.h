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
    const platform::Rectangle& viewport() const { return viewport_; }
    // Null until "rootCreated".
    const std::shared_ptr<platform::DisplayObject>& root() const { return root_; }

    // Frames, the frame scheduler and drawing run only while started.
    void start();
    void stop();
    bool isStarted() const;

    // Samples asked of the display's drawing surface. The runtime made its
    // surface before the game ran, so this is a request the runtime may not
    // meet.
    void setAntiAliasing(int samples) { antiAliasing_ = samples; }
    int antiAliasing() const { return antiAliasing_; }
    void setSimulateMultitouch(bool on) { simulateMultitouch_ = on; }
    bool simulateMultitouch() const { return simulateMultitouch_; }
    void setEnableErrorChecking(bool on) { enableErrorChecking_ = on; }
    bool enableErrorChecking() const { return enableErrorChecking_; }

private:
    void createRoot();

    RootClass rootClass_;
    platform::Runtime& runtime_;
    platform::Rectangle viewport_;
    std::shared_ptr<platform::DisplayObject> root_;
    int frameHook_ = 0;
    int antiAliasing_ = 0;
    bool simulateMultitouch_ = false;
    bool enableErrorChecking_ = false;
};

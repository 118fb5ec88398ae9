#pragma once

#include <memory>

#include "framework/core/GpuDisplay.h"
#include "framework/events/EventManager.h"
#include "framework/ui/AppLoader.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Geometry.h"
#include "platform/events/EventDispatcher.h"

namespace platform {
class AssetManager;
class Runtime;
}  // namespace platform

// The base application: a sprite of the runtime's native display list (drawn in
// screen pixels above the GPU display) that brings the game up. launch() runs
// the start-up hooks in a fixed order: native stage, display settings,
// viewport and scale factor, asset queue, launch picture, loader bar, the GPU
// display with its root class, its listeners, the activate and deactivate
// listeners, the console and the log of what was chosen. The application
// carries on in onRootCreated once the display has made its root.
class GpuApp : public platform::Sprite {
public:
    // The runtime may be null for an application that is only asked for its
    // viewport; launch() needs it.
    explicit GpuApp(platform::Runtime* runtime);
    ~GpuApp() override;

    // The start-up hooks, in order. Run once, right after construction.
    void launch();

    int scaleFactor() const { return _scaleFactor; }
    const platform::Rectangle& viewport() const { return _viewport; }
    int stageWidth() const { return _stageWidth; }
    int stageHeight() const { return _stageHeight; }
    bool isIOS() const { return iOS; }
    const std::shared_ptr<platform::DisplayObject>& root() const { return _root; }
    GpuDisplay* gpu() const { return _gpu.get(); }
    const std::shared_ptr<platform::DisplayObject>& background() const { return _background; }
    const std::shared_ptr<AppLoader>& appLoader() const { return _appLoader; }

    void dispose() override;

protected:
    virtual void initStageProps();
    virtual void initGpuProps();
    virtual void initViewport();
    virtual void createMobileViewport();
    virtual void createWebViewport();
    virtual void enqueueAssets() {}
    virtual void initBackground();
    virtual void initLoaderBar();
    virtual void initGpu();
    virtual void initGpuListeners();
    virtual void initLifecycleListeners();
    virtual void initConsole() {}
    virtual void traceProps();
    virtual void onRootCreated();
    virtual void startGpu();
    virtual void stopGpu();

    platform::Runtime* _runtime;
    platform::AssetManager* _assets = nullptr;
    std::shared_ptr<platform::DisplayObject> _root;
    std::shared_ptr<GpuDisplay> _gpu;
    std::shared_ptr<platform::DisplayObject> _background;
    std::shared_ptr<AppLoader> _appLoader;
    int _scaleFactor = 1;
    platform::Rectangle _viewport;
    int _stageWidth = 0;
    int _stageHeight = 0;
    bool iOS = false;
    // The display's and the runtime's events this application hears.
    std::unique_ptr<EventManager> _eventManager = std::make_unique<EventManager>();
};

/*
 * Ties the runtime's stage and viewport to a root object that is made late: the constructor only
 * hooks the next frame, and that hook builds the root, adds it to the stage and announces it.
 */
#include "framework/core/GpuDisplay.h"

#include "platform/app/NativeStage.h"
#include "platform/app/Runtime.h"
#include "platform/display/Stage.h"

GpuDisplay::GpuDisplay(RootClass rootClass, platform::Runtime& runtime, const platform::Rectangle& viewport)
    : _rootClass(std::move(rootClass)), _runtime(runtime), _viewport(viewport) {
    _runtime.setViewport(_viewport);
    _frameHook = platform::FrameHooks::add([this](double) { createRoot(); });
}

GpuDisplay::~GpuDisplay() {
    // Zero means createRoot has already run; a hook left behind would call into a destroyed
    // display.
    if (_frameHook != 0) platform::FrameHooks::remove(_frameHook);
}

void GpuDisplay::setStageSize(double width, double height) {
    _runtime.setStageSize(width, height);
    // The viewport stays where the application put it.
    _runtime.setViewport(_viewport);
}

platform::Stage& GpuDisplay::stage() const {
    return *_runtime.stage();
}

void GpuDisplay::start() {
    _runtime.start();
}

void GpuDisplay::stop() {
    _runtime.stop();
}

bool GpuDisplay::isStarted() const {
    return _runtime.isStarted();
}

void GpuDisplay::createRoot() {
    // Removed first, so a factory that returns null is not tried again at the next frame.
    platform::FrameHooks::remove(_frameHook);
    _frameHook = 0;
    if (_root || !_rootClass) return;
    _root = _rootClass();
    if (!_root) return;
    _runtime.stage()->addChild(_root);
    dispatchEventWith(ROOT_CREATED);
}

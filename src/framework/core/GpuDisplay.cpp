/*
 * Delays the root object until a frame comes: the constructor sets the viewport and adds a frame
 * hook, which builds the root, puts it on the stage and announces it. Stage size, start and stop
 * pass through to the runtime.
 */
#include "framework/core/GpuDisplay.h"

#include "platform/app/NativeStage.h"
#include "platform/app/Runtime.h"
#include "platform/display/Stage.h"

GpuDisplay::GpuDisplay(RootClass rootClass, platform::Runtime& runtime, const platform::Rectangle& viewport)
    : rootClass_(std::move(rootClass)), runtime_(runtime), viewport_(viewport) {
    runtime_.setViewport(viewport_);
    frameHook_ = platform::FrameHooks::add([this](double) { createRoot(); });
}

GpuDisplay::~GpuDisplay() {
    if (frameHook_ != 0) platform::FrameHooks::remove(frameHook_);
}

void GpuDisplay::setStageSize(double width, double height) {
    runtime_.setStageSize(width, height);
    // The viewport stays where the application put it.
    runtime_.setViewport(viewport_);
}

platform::Stage& GpuDisplay::stage() const {
    return *runtime_.stage();
}

void GpuDisplay::start() {
    runtime_.start();
}

void GpuDisplay::stop() {
    runtime_.stop();
}

bool GpuDisplay::isStarted() const {
    return runtime_.isStarted();
}

void GpuDisplay::createRoot() {
    // The hook runs once, even if no root results; the zero tells the destructor there is nothing
    // left to remove.
    platform::FrameHooks::remove(frameHook_);
    frameHook_ = 0;
    if (root_ || !rootClass_) return;
    root_ = rootClass_();
    if (!root_) return;
    runtime_.stage()->addChild(root_);
    dispatchEventWith(ROOT_CREATED);
}

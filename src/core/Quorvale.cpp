/*
 * Takes the application from viewport to splash screen. The asset queue is filled for the chosen
 * scale factor and the display is created over the viewport, so both must be set before those
 * steps. Once the display reports its root, the database is opened, rendering starts and the queue
 * is loaded. Progress reports move the loader bar until they reach 1, when the loader is removed
 * and the root gets the splash controller and model.
 */
#include "core/Quorvale.h"

#include "assets/Assets.h"
#include "assets/QuorvaleAssets1x.h"
#include "assets/QuorvaleAssets2x.h"
#include "assets/QuorvaleAssets4x.h"
#include "assets/QuorvaleSounds.h"
#include "core/QuorvaleRoot.h"
#include "framework/consts/QuorvaleConsts.h"
#include "platform/app/Runtime.h"
#include "splash/controller/SplashController.h"
#include "splash/model/SplashModel.h"

Quorvale::Quorvale(platform::Runtime* runtime) : GpuApp(runtime) {}

Quorvale::~Quorvale() = default;

const platform::AssetCatalogue& Quorvale::atlasCatalogueFor(int scaleFactor) {
    if (scaleFactor == 1) return QuorvaleAssets1x;
    if (scaleFactor == 2) return QuorvaleAssets2x;
    return QuorvaleAssets4x;
}

// Null until onRootCreated has stored the root, or when the root is of another type;
// onLoadProgress tests for this.
QuorvaleRoot* Quorvale::quorvaleRoot() const {
    return dynamic_cast<QuorvaleRoot*>(_root.get());
}

bool Quorvale::isWebMode() const {
    return QuorvaleConsts::IS_WEB_MODE();
}

void Quorvale::initViewport() {
    if (isWebMode()) {
        createWebViewport();
    } else {
        createMobileViewport();
    }
}

void Quorvale::enqueueAssets() {
    _assets = &Assets::MANAGER;
    _assets->setScaleFactor(_scaleFactor);
    _assets->setVerbose(false);
    _assets->enqueue({QuorvaleSounds, atlasCatalogueFor(_scaleFactor)});
}

void Quorvale::initGpu() {
    // The display gets a factory rather than a finished root and makes the root itself;
    // onRootCreated fetches it from there.
    _gpu = std::make_shared<GpuDisplay>([] { return platform::make<QuorvaleRoot>(); }, *_runtime, _viewport);
    _gpu->setStageSize(_stageWidth, _stageHeight);
    _gpu->setSimulateMultitouch(false);
    _gpu->setEnableErrorChecking(false);
}

void Quorvale::onRootCreated() {
    _eventManager->removeEventListener(_gpu.get(), GpuDisplay::ROOT_CREATED);
    _root = _gpu->root();
    _db = std::make_unique<DatabaseManager>();
    _gpu->setAntiAliasing(16);
    _gpu->start();
    // The asset manager may report after the application is gone.
    std::weak_ptr<platform::DisplayObject> weak = weakFromThis();
    _assets->loadQueue([weak](double progress) {
        if (auto self = std::static_pointer_cast<Quorvale>(weak.lock())) self->onLoadProgress(progress);
    });
}

void Quorvale::onLoadProgress(double progress) {
    if (_appLoader) _appLoader->updateProgress(progress);
    if (progress < 1) return;
    if (_appLoader) removeChild(_appLoader.get(), true);
    if (_background) removeChild(_background.get(), true);
    _appLoader.reset();
    _background.reset();
    if (auto* root = quorvaleRoot())
        root->init(std::make_shared<SplashController>(), std::make_shared<SplashModel>());
}

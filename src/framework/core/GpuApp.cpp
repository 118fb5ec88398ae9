/*
 * Brings the application up through overridable hooks that launch() calls one after another. The
 * viewport hook settles the scale factor, stage size and viewport, which the launch picture and
 * loader bar then use. A subclass must override initGpu and onRootCreated, whose versions here
 * throw. Once the display announces its root, a listener calls onRootCreated; the runtime's
 * activate and deactivate events start and stop the display until dispose() removes the listeners.
 */
#include "framework/core/GpuApp.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "framework/consts/QuorvaleConsts.h"
#include "framework/utils/AppUtils.h"
#include "platform/app/Environment.h"
#include "platform/app/Runtime.h"
#include "platform/display/Quad.h"

namespace {

// Shown where the launch picture cannot be.
constexpr std::uint32_t kLaunchColor = 0x1E1E27;

platform::Rectangle fitCentred(double width, double height, double areaWidth, double areaHeight,
                               bool pixelPerfect) {
    // The smaller ratio keeps the whole picture inside the area. Width and height must not be
    // zero, as both are divisors.
    double scale = std::min(areaWidth / width, areaHeight / height);
    // Rounds down to a whole multiple or a whole fraction: 2.7 becomes 2, and 0.4 becomes 1/3
    // because 1/0.4 = 2.5 rounds up to 3.
    if (pixelPerfect) scale = scale >= 1 ? std::floor(scale) : 1.0 / std::ceil(1.0 / scale);
    double w = width * scale, h = height * scale;
    return {(areaWidth - w) / 2, (areaHeight - h) / 2, w, h};
}

}  // namespace

GpuApp::GpuApp(platform::Runtime* runtime) : _runtime(runtime) {}

GpuApp::~GpuApp() = default;

// Kept out of the constructor because virtual calls made there would not reach a subclass's hooks.
void GpuApp::launch() {
    initStageProps();
    initGpuProps();
    initViewport();
    enqueueAssets();
    initBackground();
    initLoaderBar();
    initGpu();
    initGpuListeners();
    initLifecycleListeners();
    initConsole();
    traceProps();
}

void GpuApp::initStageProps() {
    // The native display list is drawn in screen pixels from the top-left
    // corner, unscaled: the runtime's overlay already is.
}

void GpuApp::initGpuProps() {
    GpuDisplay::multitouchEnabled = false;
    GpuDisplay::handleLostContext = true;
}

void GpuApp::initViewport() {
    if (AppUtils::isDesktop()) {
        createWebViewport();
    } else {
        createMobileViewport();
    }
}

void GpuApp::createWebViewport() {
    // The stage is 512 by 384 and the area 1024 by 768, so the fit gives exactly 2 and fills the
    // area.
    _scaleFactor = 2;
    _stageWidth = QuorvaleConsts::DESIGN_WIDTH;
    _stageHeight = QuorvaleConsts::DESIGN_HEIGHT;
    // Fitted into twice its size: that whole area, at the origin.
    platform::Rectangle area =
        fitCentred(_stageWidth, _stageHeight, _stageWidth * 2.0, _stageHeight * 2.0, false);
    _viewport = {0, 0, area.width, area.height};
}

void GpuApp::createMobileViewport() {
    const auto& env = platform::Environment::current();
    const int w = env.screenWidth;
    const int h = env.screenHeight;
    // Widths up to 480 give 1, 481 to 1536 give 2, and wider screens give 4.
    _scaleFactor = w <= 480 ? 1 : (w > 1536 ? 4 : 2);
    _stageWidth = w / _scaleFactor;
    _stageHeight = h / _scaleFactor;
    iOS = env.manufacturer.find("iOS") != std::string::npos;
    // The integer divisions above can drop pixels. A 1125 by 2001 screen at factor 2 has a 562 by
    // 1000 stage; with iOS set, the scale of 2.001 is floored to 2, giving 1124 by 2000 with half
    // a pixel left on each side.
    _viewport = fitCentred(_stageWidth, _stageHeight, w, h, iOS);
}

void GpuApp::initBackground() {
    auto picture = AppLoader::loadPicture("launch");
    if (picture) {
        auto image = platform::make<platform::Image>(picture);
        image->setSmoothing(true);
        _background = image;
    } else {
        // A single-unit quad is enough, since the size set below stretches it over the viewport
        // just as it does the picture.
        _background = platform::make<platform::Quad>(1, 1, kLaunchColor);
    }
    _background->setPosition(_viewport.x, _viewport.y);
    _background->setWidth(_viewport.width);
    _background->setHeight(_viewport.height);
    addChild(_background);
}

void GpuApp::initLoaderBar() {
    _appLoader = platform::make<AppLoader>(_viewport);
    // Added after the background, so the bar is drawn over it.
    addChild(_appLoader);
}

void GpuApp::initGpu() {
    throw std::logic_error("[GpuApp] (initGpu) -- This function must be overriden in subclass");
}

void GpuApp::onRootCreated() {
    throw std::logic_error("[GpuApp] (onRootCreated) -- This function must be overriden in subclass");
}

void GpuApp::initGpuListeners() {
    // If an override of initGpu leaves _gpu unset, no listener is added and onRootCreated is not
    // called from here.
    if (!_gpu) return;
    // The registry is this application's and is emptied by its disposal.
    _eventManager->addEventListener(_gpu.get(), GpuDisplay::ROOT_CREATED,
                                    [this](platform::Event&) { onRootCreated(); });
}

void GpuApp::initLifecycleListeners() {
    if (!_runtime) return;
    platform::EventDispatcher* events = _runtime->events().get();
    _eventManager->addNativeEventListener(events, platform::EventType::ACTIVATE,
                                          [this](platform::Event&) { startGpu(); });
    _eventManager->addNativeEventListener(events, platform::EventType::DEACTIVATE,
                                          [this](platform::Event&) { stopGpu(); });
}

void GpuApp::startGpu() {
    if (_gpu) _gpu->start();
    std::cerr << "Gpu Start\n";
}

void GpuApp::stopGpu() {
    if (_gpu) _gpu->stop();
    std::cerr << "Gpu Stop\n";
}

void GpuApp::traceProps() {
    const auto& env = platform::Environment::current();
    auto flag = [](bool b) { return b ? "true" : "false"; };
    std::ostringstream out;
    out << "** Gpu App Props **\n"
        << "stage width: " << _stageWidth << "\n"
        << "stage height: " << _stageHeight << "\n"
        << "full screen width: " << env.screenWidth << "\n"
        << "full screen height: " << env.screenHeight << "\n"
        << "viewport width: " << _viewport.width << "\n"
        << "viewport height: " << _viewport.height << "\n"
        << "scaleFactor: " << _scaleFactor << "\n"
        << "iOS: " << flag(iOS) << "\n"
        << env.os << "\n"
        << "isDesktop " << flag(AppUtils::isDesktop()) << "\n"
        << "isAndroid " << flag(AppUtils::isAndroid()) << "\n"
        << "isIOS " << flag(AppUtils::isIOS()) << "\n";
    std::cerr << out.str();
}

void GpuApp::dispose() {
    // The listeners capture this, so they go before the sprite is torn down and no event reaches a
    // half-disposed application.
    _eventManager->removeAllListeners();
    platform::Sprite::dispose();
}

#include "splash/view/SplashView.h"

#include "assets/Assets.h"
#include "database/DatabaseManager.h"
#include "framework/consts/QuorvaleConsts.h"
#include "framework/core/ContextPieces.h"
#include "framework/core/OrvaneVO.h"
#include "framework/ui/Backgrounder.h"
#include "framework/utils/ImageUtils.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/AppContext.h"
#include "platform/display/Button.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/ui/TextButton.h"
#include "splash/view/SplashViewEvent.h"

// One of the application context's pieces, all listed in framework/core/ContextPieces.h.
struct SplashSoundPlayer {
    SplashView::SoundPlayer player;
};

namespace {
SplashView::SoundPlayer& soundPlayer() {
    return platform::AppContext::current().state<SplashSoundPlayer>().player;
}

// The eye drifts two points either side of the stage's middle, up and down
// for ever. Each leg is a tween of the eye alone, so disposing the eye ends
// the float without a call back into a released view.
void floatLeg(const std::weak_ptr<platform::Sprite>& weakEye, bool up) {
    auto eye = weakEye.lock();
    if (!eye || eye->isDisposed()) return;
    const double c = ImageUtils::centerStageY();
    const double h = eye->height();
    const double stop = static_cast<int>(up ? c - 2 - h / 2 : c + 2 - h / 2);
    platform::TweenKit::to(eye, SplashView::EYE_FLOAT_TIME,
                           {.props = {platform::TweenProp::y(stop)},
                            .ease = platform::Ease::quadOut,
                            .onComplete = [weakEye, up] { floatLeg(weakEye, !up); }});
}

}  // namespace

SplashView::SplashView() = default;

SplashView::~SplashView() = default;

void SplashView::setSoundPlayer(SoundPlayer player) {
    soundPlayer() = std::move(player);
}

void SplashView::init() {
    DatabaseManager databaseManager;
    const int numVisits = databaseManager.getNumVisits();

    _backgrounder = platform::make<Backgrounder>();
    addChild(_backgrounder);

    // Fixed colours for a player's first visits, a surprise from the third on.
    _wendrilla = platform::make<Wendrilla>(numVisits > 2);
    _wendrilla->setPosition(ImageUtils::centerStageX(), ImageUtils::centerStageY());
    addChild(_wendrilla);

    _eye = platform::make<platform::Sprite>();
    _eye->addChild(platform::make<platform::Image>(Assets::MANAGER.getTexture("splashEye")));
    _eye->setBlendMode(platform::BlendMode::Multiply);
    addChild(_eye);
    ImageUtils::position(_eye, ImageUtils::CENTER);

    _title = platform::make<OrvaneSprite>();
    _title->addChild(platform::make<platform::Image>(Assets::MANAGER.getTexture("brisolenText")));
    _title->scaleForMultiResolution();
    addChild(_title);
    ImageUtils::position(_title, ImageUtils::BOTTOM_CENTER, 25);

    _startButton = platform::make<platform::TextButton>("Start", "standardButton");
    _startButton->setFilter(std::make_shared<platform::DropShadowFilter>(3, 0.785, 0x000000, 0.35, 0, 0.5));
    addChild(_startButton);
    ImageUtils::position(_startButton, ImageUtils::BOTTOM_RIGHT, 10);

    if (!QuorvaleConsts::IS_WEB_MODE()) {
        auto icon = Assets::MANAGER.getTexture("genericShareIcon");
        _shareIcon = platform::make<platform::Button>(icon, icon, icon);
        addChild(_shareIcon);
        ImageUtils::position(_shareIcon, ImageUtils::TOP_LEFT, 20);
    }

    floatEye();

    // The buttons are children of this view and the registry is emptied when it
    // is disposed, so the handlers never run on a released view.
    _eventManager->addEventListener(
        _startButton.get(), platform::EventType::TRIGGERED,
        [this](platform::Event&) { dispatchViewUpdate(SplashViewEvent::START_BUTTON_PRESSED); });
    if (_shareIcon)
        _eventManager->addEventListener(
            _shareIcon.get(), platform::EventType::TRIGGERED,
            [this](platform::Event&) { dispatchViewUpdate(SplashViewEvent::SHARE_BUTTON_PRESSED); });

    _channel = soundPlayer() ? soundPlayer()(MUSIC, 0, MUSIC_LOOPS, platform::SoundTransform{})
                             : Assets::MANAGER.playSound(MUSIC, 0, MUSIC_LOOPS, platform::SoundTransform{});
}

void SplashView::floatEye() {
    floatLeg(_eye, true);
}

void SplashView::dispatchViewUpdate(const char* type) {
    dispatchEventWith(SplashViewEvent::UPDATE, true, std::make_shared<OrvaneVO>(type));
}

void SplashView::close() {
    if (_eye) platform::TweenKit::killTweensOf(_eye);
    OrvaneView::close();
    if (_wendrilla) _wendrilla->close();
    if (_channel) _channel->stop();
}

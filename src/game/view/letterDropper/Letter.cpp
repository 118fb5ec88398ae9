#include "game/view/letterDropper/Letter.h"

#include <cmath>
#include <numbers>

#include "assets/Assets.h"
#include "assets/QuorvaleContent.h"
#include "framework/utils/AppUtils.h"
#include "framework/utils/AudioUtils.h"
#include "framework/utils/ImageUtils.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/display/Quad.h"
#include "platform/filters/ColorMatrixFilter.h"
#include "platform/ui/Label.h"

using platform::TweenProp;

namespace {

constexpr double PI = std::numbers::pi;
// In radians, so a full turn takes about 314 frames and the speed follows the frame rate.
constexpr double SPIN_PER_FRAME = 0.02;
constexpr double BURST_RADIUS = Letter::RADIUS + 35;

std::shared_ptr<platform::Image> picture(const std::string& name) {
    auto texture = Assets::MANAGER.getTexture(name);
    // A missing region has been logged by the asset manager; an empty quad keeps the layout.
    if (!texture) return nullptr;
    return platform::make<platform::Image>(texture);
}

// Shared by the layout and the burst, so that each spoke flies straight out from where it sits.
double spokeAngle(int i) {
    return i * 2 * PI / Letter::NUM_SPOKES;
}

}  // namespace

Letter::Letter(const NoteDropVO& noteDropVO)
    : _beat(AudioUtils::convertEighthNoteToSeconds(noteDropVO.bpm, 2)),
      _letterText(noteDropVO.letterText),
      _noteType(noteDropVO.scoreNoteVO ? noteDropVO.scoreNoteVO->noteType : std::string()),
      _arrowDirectionRight(noteDropVO.arrowDirectionRight) {
    _tokenPicture = platform::make<platform::Sprite>();
    if (auto image = picture(QuorvaleContent::tokenPicture(_noteType))) _tokenPicture->addChild(image);
    ImageUtils::centerRegistrationPoint(_tokenPicture);
    _tokenPicture->setX(_tokenPicture->width() / 2);
    addChild(_tokenPicture);

    _spokeRing = platform::make<platform::Sprite>();
    auto spokeTexture = Assets::MANAGER.getTexture("letterRingSpoke");
    for (int i = 0; i < NUM_SPOKES; ++i) {
        std::shared_ptr<platform::DisplayObject> spoke;
        if (spokeTexture) {
            spoke = platform::make<platform::Image>(spokeTexture);
        } else {
            spoke = platform::make<platform::Quad>(1, 1);
            spoke->setAlpha(0);
        }
        ImageUtils::centerRegistrationPoint(spoke.get());
        const double a = spokeAngle(i);
        spoke->setPosition(RADIUS * std::cos(a), RADIUS * std::sin(a));
        spoke->setRotation(a + PI / 2);
        _spokeRing->addChild(spoke);
        _spokes.push_back(spoke);
    }
    _spokeRing->setX(_spokeRing->width() / 2);
    addChild(_spokeRing);

    if (AppUtils::isDesktop()) {
        auto label = platform::make<platform::Label>(_letterText, LETTER_STYLE);
        // Every token's letter on one page, so that the letters draw in one call.
        label->setOnSharedPage(true);
        label->validate();
        // The letter's ink, not its line box, is centred on the disc: a box centred and dropped by a
        // sixth of its height left capitals low and letters that reach under the baseline (J) lower
        // still. Each letter is measured as drawn, so none needs a rule of its own.
        const platform::Rectangle ink = label->inkBounds();
        if (ink.width > 0) {
            label->setPivotX(ink.x + ink.width / 2);
            label->setPivotY(ink.y + ink.height / 2);
        } else {
            ImageUtils::centerRegistrationPoint(label);
        }
        label->setX(_tokenPicture->x());
        label->setY(_tokenPicture->y());
        _symbol = label;
    } else if (auto arrow = picture("arrow")) {
        arrow->setScale(0.5);
        ImageUtils::position(arrow, ImageUtils::CENTER, 0, _tokenPicture.get());
        arrow->setY(arrow->y() - _tokenPicture->height() / 2);
        if (!_arrowDirectionRight) {
            arrow->setScaleX(-0.5);
            arrow->setX(arrow->x() + _tokenPicture->width() / 2);
        }
        _symbol = arrow;
    }
    if (_symbol) addChild(_symbol);
}

void Letter::onMade() {
    // The ring is a child of this token and the registry is this token's, so the
    // handler may hold `this`.
    _eventManager->addEventListener(this, platform::EventType::ENTER_FRAME, [this](platform::Event&) {
        _spokeRing->setRotation(_spokeRing->rotation() + SPIN_PER_FRAME);
    });
}

void Letter::stopSpin() {
    _eventManager->removeEventListener(this, platform::EventType::ENTER_FRAME);
}

void Letter::playHoldSequence() {
    if (!_mayHold || _holding) return;
    _holding = true;
    platform::TweenKit::to(_spokeRing, _beat, {.props = {TweenProp::scale(1.1)}});
}

// On time, the spokes burst outwards; otherwise they vanish at once and the callback waits one
// beat. Both ways the picture shrinks away and the symbol is brightened.
void Letter::playCorrectSequence(std::function<void()> callback, bool isOnTime) {
    _mayHold = false;
    if (isOnTime) {
        for (int i = 0; i < NUM_SPOKES; ++i) {
            const double a = spokeAngle(i);
            platform::TweenVars vars{
                .props = {TweenProp::x(BURST_RADIUS * std::cos(a)), TweenProp::y(BURST_RADIUS * std::sin(a)),
                          TweenProp::scaleX(0.75), TweenProp::scaleY(2)},
                .delay = 0.005 * i,
                .ease = platform::Ease::expoOut};
            // Each spoke starts 0.005 s after the one before and runs equally long, so the last
            // one to start also finishes last and can report for the whole burst.
            if (i == NUM_SPOKES - 1)
                vars.onComplete = [callback] {
                    if (callback) callback();
                };
            platform::TweenKit::to(_spokes[i], _beat, std::move(vars));
        }
    } else {
        for (const auto& spoke : _spokes) spoke->setAlpha(0);
        // Targets this token, so its disposal cancels the call.
        platform::Juggler::main().delayCall(
            [this, callback] {
                // The callback may drop the owner's reference; this one keeps the token alive
                // until dispose has returned.
                auto keep = sharedFromThis();
                stopSpin();
                if (callback) callback();
                dispose();
            },
            _beat, sharedFromThis());
    }
    platform::TweenKit::to(_tokenPicture, _beat, {.props = {TweenProp::alpha(0), TweenProp::scale(0)}});
    if (_symbol) {
        auto white = std::make_shared<platform::ColorMatrixFilter>();
        white->adjustBrightness(1);
        _symbol->setFilter(white);
    }
}

// The token drops below the stage in one second while scaleY runs from 1 through 0 to -0.5, which
// leaves it upside down at half height.
void Letter::playIncorrectSequence(std::function<void()> callback) {
    _mayHold = false;
    stopSpin();
    _spokeRing->setRotation(0);
    auto red = std::make_shared<platform::ColorMatrixFilter>();
    red->tint(0xFF0000, 0.5);
    _tokenPicture->setFilter(red);
    // A tween of this token ends without calling back once it is disposed.
    platform::TweenKit::to(sharedFromThis(), 1,
                           {.props = {TweenProp::alpha(0.35), TweenProp::scaleY(-0.5),
                                      TweenProp::y(ImageUtils::appHeight() + 100)},
                            .ease = platform::Ease::expoIn,
                            .onComplete = [this, callback] {
                                auto keep = sharedFromThis();
                                stopSpin();
                                if (callback) callback();
                                dispose();
                            }});
}

void Letter::dispose() {
    // The sequences dispose the token themselves, so a later call by its owner must do nothing.
    if (isDisposed()) return;
    stopSpin();
    platform::Sprite::dispose();
}

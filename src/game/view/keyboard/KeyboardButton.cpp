/*
 * Builds a round button from a shadowed disc and an arrow, and moves only the arrow when pressed;
 * Keyboard handles the touch and calls pressed.
 */
#include "game/view/keyboard/KeyboardButton.h"

#include "assets/Assets.h"
#include "framework/utils/DisplayObjectUtils.h"
#include "framework/utils/ImageUtils.h"
#include "game/view/keyboard/KeyboardButtonPosition.h"
#include "platform/anim/TweenKit.h"
#include "platform/display/Quad.h"

KeyboardButton::KeyboardButton(std::string position) : _position(std::move(position)) {
    _circle = DisplayObjectUtils::createCircleWithDropShadow(60, 0xF7F8DB, 0x000000, 4, 0.785, 0.5, false);
    // The disc is created for this button, so its textures are queued for disposal. The arrow's
    // comes from the asset manager and is left out.
    DisplayObjectUtils::queueImageTextures(*_circle, _textureDisposalQueue);
    addChild(_circle);

    _arrowSprite = platform::make<platform::Sprite>();
    if (auto texture = Assets::MANAGER.getTexture("arrow")) {
        auto arrow = platform::make<platform::Image>(texture);
        _arrowSprite->addChild(arrow);
        ImageUtils::position(_arrowSprite, ImageUtils::CENTER, 0, _circle.get());
        // The picture points right; the left button's points the other way.
        if (_position == KeyboardButtonPosition::LEFT) {
            // Mirroring flips the picture about its own origin and so throws it to the left; the
            // shift brings it back over the disc.
            arrow->setScaleX(-1);
            arrow->setX(arrow->x() + _circle->width() / 2);
        }
    }
    addChild(_arrowSprite);
}

void KeyboardButton::pressed() {
    // The callback holds the sprite itself, not `this`, so the spring back does not depend on the
    // button still existing.
    auto arrow = _arrowSprite;
    platform::TweenKit::to(arrow, 0.1, {.props = {platform::TweenProp::scale(0.9)}, .onComplete = [arrow] {
                                            platform::TweenKit::to(
                                                arrow, 0.1, {.props = {platform::TweenProp::scale(1)}});
                                        }});
}

/*
 * Turns raw key presses and button touches into update events that say what was pressed. The
 * constructor builds either the desktop picture or the two round buttons; onMade then calls
 * enable, and from there onKeyDown and onTouch each filter their input and dispatch. Input that is
 * neither a letter, the space bar nor a new touch on a button is dropped without an event.
 */
#include "game/view/keyboard/Keyboard.h"

#include <algorithm>

#include "assets/Assets.h"
#include "framework/utils/AppUtils.h"
#include "framework/utils/ImageUtils.h"
#include "framework/utils/StringUtils.h"
#include "framework/utils/TouchUtils.h"
#include "game/view/GameViewEvent.h"
#include "game/view/keyboard/KeyPressedVO.h"
#include "game/view/keyboard/KeyboardButtonLettersLookup.h"
#include "game/view/keyboard/KeyboardButtonPosition.h"
#include "game/view/keyboard/KeyboardButtonPressedVO.h"
#include "platform/display/Quad.h"
#include "platform/events/TouchEvent.h"

namespace {

constexpr int SPACE_BAR = 32;

}  // namespace

Keyboard::Keyboard(std::string mode) : _mode(std::move(mode)) {
    // Made on desktops too, where it stays empty, so that enable and disable can use it without
    // asking which device this is.
    _buttonLayer = platform::make<platform::Sprite>();
    addChild(_buttonLayer);
    if (AppUtils::isDesktop()) {
        _keyboardDesktop = platform::make<platform::Sprite>();
        if (auto texture = Assets::MANAGER.getTexture("keyboard")) {
            _keyboardDesktop->addChild(platform::make<platform::Image>(texture));
        }
        ImageUtils::position(_keyboardDesktop, ImageUtils::BOTTOM_CENTER, 20);
        // Placed now but invisible, so that showing it later takes no more than a change of alpha.
        _keyboardDesktop->setAlpha(0);
        addChild(_keyboardDesktop);
    } else {
        _leftButton = platform::make<KeyboardButton>(KeyboardButtonPosition::LEFT);
        ImageUtils::position(_leftButton, ImageUtils::BOTTOM_LEFT, 30);
        _buttonLayer->addChild(_leftButton);
        _rightButton = platform::make<KeyboardButton>(KeyboardButtonPosition::RIGHT);
        ImageUtils::position(_rightButton, ImageUtils::BOTTOM_RIGHT, 30);
        _buttonLayer->addChild(_rightButton);
    }
}

void Keyboard::onMade() {
    enable();
}

void Keyboard::enable() {
    // Both targets are this keyboard or its own child, and the registry is
    // emptied when the keyboard is disposed, so the handlers may hold `this`.
    _eventManager->addEventListener(this, platform::EventType::KEY_DOWN,
                                    [this](platform::Event& e) { onKeyDown(e); }, {this, "keyDown"});
    _eventManager->addEventListener(_buttonLayer.get(), platform::EventType::TOUCH,
                                    [this](platform::Event& e) { onTouch(e); }, {this, "touch"});
}

// Removal goes by target and event type; the keys given in enable are not needed here.
void Keyboard::disable() {
    _eventManager->removeEventListener(this, platform::EventType::KEY_DOWN);
    _eventManager->removeEventListener(_buttonLayer.get(), platform::EventType::TOUCH);
}

void Keyboard::onKeyDown(platform::Event& event) {
    auto* key = dynamic_cast<platform::KeyboardEvent*>(&event);
    if (!key) return;
    int code = key->keyCode();
    // Shift and caps lock make no difference: a lower-case code counts as its capital.
    int upper = (code >= 'a' && code <= 'z') ? code - ('a' - 'A') : code;
    // Codes outside 0 to 127 become a NUL character before the cast. Otherwise a code such as 321
    // could wrap to 65 and pass for "A".
    const std::string letter(1, static_cast<char>(upper >= 0 && upper < 128 ? upper : 0));
    const bool isLetter =
        std::find(StringUtils::KEYBOARD_LETTERS.begin(), StringUtils::KEYBOARD_LETTERS.end(), letter) !=
        StringUtils::KEYBOARD_LETTERS.end();
    std::shared_ptr<KeyPressedVO> vo;
    if (isLetter) {
        vo = std::make_shared<KeyPressedVO>(GameViewEvent::ALPHA_KEY_PRESSED);
        vo->letterPressed = letter;
    } else if (code == SPACE_BAR) {
        vo = std::make_shared<KeyPressedVO>(GameViewEvent::SPACE_BAR_PRESSED);
    } else {
        return;
    }
    dispatchEventWith(GameViewEvent::UPDATE, true, vo);
}

void Keyboard::onTouch(platform::Event& event) {
    auto* touchEvent = dynamic_cast<platform::TouchEvent*>(&event);
    // Only the start of a touch counts, so dragging or lifting the finger does not send a second
    // press.
    if (!touchEvent || !touchEvent->getTouch(_buttonLayer.get(), platform::TouchPhase::Began)) return;
    // A touch can land on the disc or the arrow inside a button, while the event needs the button
    // itself, whose position selects the letters.
    auto* button = TouchUtils::getTopLevelDisplayObjectFromTouch<KeyboardButton>(event.target());
    if (!button) return;
    button->pressed();
    auto vo = std::make_shared<KeyboardButtonPressedVO>(GameViewEvent::KEYBOARD_BUTTON_PRESSED);
    // A button does not name one key: the listener gets the whole half, 15 letters for the left
    // and 11 for the right.
    vo->buttonLetters = KeyboardButtonLettersLookup::getButtonLetters(button->position());
    vo->position = button->position();
    dispatchEventWith(GameViewEvent::UPDATE, true, vo);
}

#pragma once

#include <memory>
#include <string>

#include "framework/core/OrvaneSprite.h"
#include "game/view/keyboard/KeyboardButton.h"
#include "game/view/keyboard/KeyboardMode.h"

namespace platform {
class Event;
}

// The game screen's input layer. Phones and tablets get two round buttons in
// the bottom corners, one per half of the letter keys; desktops type on the
// real keys and see a picture of the keyboard only while a tutorial step asks
// for a key. Physical keys work on every device. Each press leaves as a
// bubbling "update" with a KeyPressedVO or a KeyboardButtonPressedVO.
class Keyboard : public OrvaneSprite {
public:
    explicit Keyboard(std::string mode = KeyboardMode::NORMAL);

    // Listens to key presses on itself and touches on the buttons; repeating it
    // adds nothing.
    void enable();
    void disable();
    // Enabled from birth.
    void onMade() override;

    const std::string& mode() const { return _mode; }
    // The picture (desktops only) and the buttons (phones and tablets only):
    // the tutorial hand is placed by them.
    platform::Sprite* keyboardDesktop() const { return _keyboardDesktop.get(); }
    KeyboardButton* leftButton() const { return _leftButton.get(); }
    KeyboardButton* rightButton() const { return _rightButton.get(); }
    platform::Sprite* buttonLayer() const { return _buttonLayer.get(); }

private:
    void onKeyDown(platform::Event& event);
    void onTouch(platform::Event& event);

    std::string _mode;
    std::shared_ptr<platform::Sprite> _buttonLayer;
    std::shared_ptr<platform::Sprite> _keyboardDesktop;
    KeyboardButtonPtr _leftButton;
    KeyboardButtonPtr _rightButton;
};

using KeyboardPtr = std::shared_ptr<Keyboard>;

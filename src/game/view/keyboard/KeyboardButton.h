#pragma once

#include <memory>
#include <string>

#include "framework/core/OrvaneSprite.h"

// One round button of the phone and tablet keyboard: a pale disc over its
// shadow with an arrow pointing to its side of the screen.
class KeyboardButton : public OrvaneSprite {
public:
    explicit KeyboardButton(std::string position);

    const std::string& position() const { return _position; }
    // Presses the arrow in and lets it spring back.
    void pressed();

    platform::Sprite* circle() const { return _circle.get(); }
    platform::Sprite* arrowSprite() const { return _arrowSprite.get(); }

private:
    std::string _position;
    std::shared_ptr<platform::Sprite> _circle;
    std::shared_ptr<platform::Sprite> _arrowSprite;
};

using KeyboardButtonPtr = std::shared_ptr<KeyboardButton>;

#pragma once

#include <memory>

#include "framework/core/OrvaneSprite.h"
#include "framework/core/OrvaneVO.h"

namespace platform {
class Label;
class TextButton;
}  // namespace platform

struct AlertType {
    static constexpr const char* MESSAGE = "message";  // text only
    static constexpr const char* BUTTON = "button";    // one button that runs the alert's callback
};

// The alert layer above the fade curtain: a dimming overlay, a message panel
// with its label, and one button. An alert stays up until its button is
// pressed; only the button takes touches, so touches elsewhere reach the scene.
class Alerter : public OrvaneSprite {
public:
    Alerter();

    // "message" shows the text, "button" the button; any other kind shows nothing.
    void show(std::shared_ptr<OrvaneAlertVO> alertVO);

    const std::shared_ptr<platform::Sprite>& overlay() const { return _overlay; }
    const std::shared_ptr<platform::Sprite>& messageBackground() const { return _messageBackground; }
    const std::shared_ptr<platform::Label>& messageText() const { return _messageText; }
    const std::shared_ptr<platform::TextButton>& button() const { return _button; }

protected:
    virtual void showMessage();
    virtual void showButton();
    void hide();

    // Centres the label on the panel's place (the label's size follows its text).
    void centerMessageText();

    std::shared_ptr<platform::Sprite> _overlay;
    std::shared_ptr<platform::Sprite> _messageBackground;
    std::shared_ptr<platform::Label> _messageText;
    std::shared_ptr<platform::TextButton> _button;
    std::shared_ptr<OrvaneAlertVO> _orvaneAlertVO;
    double _messagePadding = 10;
    double _buttonPadding = 10;
    double _overlayAlpha = 0.5;

private:
    void initOverlay();
    void initMessageBackground();
    void initMessageText();
    void initButton();
    void onButtonTriggered();
};

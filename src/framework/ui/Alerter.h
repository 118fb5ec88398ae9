#pragma once

#include <memory>
#include <string>

#include "framework/core/OrvaneVO.h"
#include "framework/events/EventManager.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextButton.h"

// The alert layer above the fade curtain: a message over the scene, or one
// button that runs the alert's callback. Bottom to top: the dimming overlay,
// the panel, the text, the button. Only the button takes touches, so touches
// elsewhere reach the scene below.
class Alerter : public platform::Sprite {
public:
    Alerter();
    ~Alerter() override;

    // "message" shows the message, "button" the button; other kinds show nothing.
    void show(const std::shared_ptr<OrvaneAlertVO>& alert);

    const std::shared_ptr<platform::Sprite>& overlay() const { return _overlay; }
    const std::shared_ptr<platform::Quad>& messageBackground() const { return _messageBackground; }
    const std::shared_ptr<platform::Label>& messageText() const { return _messageText; }
    const std::shared_ptr<platform::TextButton>& button() const { return _button; }

    void dispose() override;

protected:
    virtual void showMessage();
    virtual void showButton();
    virtual void hide();
    // Centres the text on the panel's place.
    void centerMessageText();

    std::unique_ptr<EventManager> _eventManager;
    std::shared_ptr<platform::Sprite> _overlay;
    std::shared_ptr<platform::Quad> _messageBackground;
    std::shared_ptr<platform::Label> _messageText;
    std::shared_ptr<platform::TextButton> _button;
    std::shared_ptr<OrvaneAlertVO> _orvaneAlertVO;
    double _messagePadding = 10;
    double _buttonPadding = 10;
    double _overlayAlpha = 0.5;

private:
    void onButtonTriggered();
};

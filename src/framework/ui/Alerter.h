#pragma once

#include <memory>
#include <string>

#include "framework/core/OrvaneVO.h"
#include "framework/events/EventManager.h"
#include "platform/display/Button.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"

// The alert's text. Until the UI kit's labels are in, the text is kept and
// shown as a plain bar of about its size.
class AlertText : public platform::Sprite {
public:
    explicit AlertText(std::string text);
    const std::string& text() const { return _text; }
    void setText(std::string text);

private:
    std::string _text;
    std::shared_ptr<platform::Quad> _bar;
};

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
    const std::shared_ptr<AlertText>& messageText() const { return _messageText; }
    const std::shared_ptr<platform::Button>& button() const { return _button; }
    const std::string& buttonLabel() const { return _buttonLabel; }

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
    std::shared_ptr<AlertText> _messageText;
    std::shared_ptr<platform::Button> _button;
    std::string _buttonLabel = "alert";
    std::shared_ptr<OrvaneAlertVO> _orvaneAlertVO;
    double _messagePadding = 10;
    double _buttonPadding = 10;
    double _overlayAlpha = 0.5;

private:
    void onButtonTriggered();
};

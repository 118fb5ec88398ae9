#include "framework/ui/Alerter.h"

#include "framework/ui/AlertType.h"
#include "framework/utils/ImageUtils.h"
#include "platform/app/Environment.h"
#include "platform/events/Event.h"

Alerter::Alerter() : _eventManager(std::make_unique<EventManager>()) {
    const double stageW = ImageUtils::appWidth();
    const double stageH = ImageUtils::appHeight();
    const double contentScale = platform::Environment::current().contentScaleFactor;

    _overlay = platform::make<platform::Sprite>();
    _overlay->addChild(platform::make<platform::Quad>(stageW, stageH, 0x000000));
    _overlay->setScale(contentScale);
    _overlay->setAlpha(_overlayAlpha);
    _overlay->setVisible(false);
    _overlay->setTouchable(false);
    addChild(_overlay);

    _messageBackground = platform::make<platform::Quad>(stageW / 2, stageH / 2, 0x333333);
    _messageBackground->setVisible(false);
    _messageBackground->setTouchable(false);
    ImageUtils::position(_messageBackground, ImageUtils::CENTER);
    addChild(_messageBackground);

    _messageText = platform::make<platform::Label>("Alert Text");
    _messageText->setVisible(false);
    _messageText->setTouchable(false);
    centerMessageText();
    addChild(_messageText);

    _button = platform::make<platform::TextButton>("alert");
    _button->setVisible(false);
    ImageUtils::position(_button, ImageUtils::BOTTOM_CENTER, _buttonPadding, _messageBackground.get());
    _button->setPosition(_button->x() + _messageBackground->x(), _button->y() + _messageBackground->y());
    addChild(_button);

    _eventManager->addEventListener(_button.get(), platform::EventType::TRIGGERED,
                                    [this](platform::Event&) { onButtonTriggered(); });
}

Alerter::~Alerter() = default;

void Alerter::dispose() {
    _eventManager->removeAllListeners();
    platform::Sprite::dispose();
}

void Alerter::show(const std::shared_ptr<OrvaneAlertVO>& alert) {
    if (!alert) return;
    _orvaneAlertVO = alert;
    if (alert->alertType == AlertType::MESSAGE) {
        showMessage();
    } else if (alert->alertType == AlertType::BUTTON) {
        showButton();
    }
}

void Alerter::centerMessageText() {
    // The centre of a box of the panel's size, then moved by the panel's place.
    ImageUtils::position(_messageText, ImageUtils::CENTER, 0, _messageBackground.get());
    _messageText->setPosition(_messageText->x() + _messageBackground->x(),
                              _messageText->y() + _messageBackground->y());
}

void Alerter::showMessage() {
    _overlay->setVisible(true);
    _messageBackground->setVisible(true);
    _messageText->setVisible(true);
    _messageText->setText(_orvaneAlertVO->message);
    centerMessageText();
}

void Alerter::showButton() {
    _overlay->setVisible(true);
    _messageBackground->setVisible(false);
    _messageText->setVisible(false);
    _button->setLabel(_orvaneAlertVO->buttonText);
    _button->setVisible(true);
    ImageUtils::position(_button, ImageUtils::CENTER);
}

void Alerter::hide() {
    _overlay->setVisible(false);
    _messageBackground->setVisible(false);
    _messageText->setVisible(false);
    _button->setVisible(false);
}

void Alerter::onButtonTriggered() {
    // The callback may send a notice that ends the scene; the alert it came
    // with stays alive until it has run.
    auto alert = _orvaneAlertVO;
    if (alert && alert->callback) alert->callback({});
    hide();
}

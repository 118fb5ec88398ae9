/*
 * Builds the alert layer once, hidden, and then shows or hides its parts for each alert. The panel
 * has to exist before the label and the button, because both take their places from it. An alert's
 * payload is stored by show, which picks the parts to reveal from the alert's kind. The same
 * payload is read again on a button press to find the callback.
 */
#include "framework/ui/Alerter.h"

#include "framework/utils/DisplayObjectUtils.h"
#include "framework/utils/ImageUtils.h"
#include "platform/display/Quad.h"
#include "platform/events/Event.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextButton.h"

Alerter::Alerter() {
    initOverlay();
    initMessageBackground();
    initMessageText();
    initButton();
    // The registry belongs to this layer, so the handler cannot outlive it.
    _eventManager->addEventListener(_button.get(), platform::EventType::TRIGGERED,
                                    [this](platform::Event&) { onButtonTriggered(); });
}

void Alerter::initOverlay() {
    // The floor of 1 keeps the divisions below away from zero. As a double it also keeps
    // fractions: a stage 1135 wide at factor 2 gives a quad of 567.5, scaled back to 1135.
    const double s = std::max(1, ImageUtils::scaleFactor());
    _overlay = platform::make<platform::Sprite>();
    _overlay->addChild(
        platform::make<platform::Quad>(ImageUtils::appWidth() / s, ImageUtils::appHeight() / s, 0x000000));
    _overlay->setScaleX(s);
    _overlay->setScaleY(s);
    _overlay->setAlpha(_overlayAlpha);
    _overlay->setVisible(false);
    _overlay->setTouchable(false);
    addChild(_overlay);
}

void Alerter::initMessageBackground() {
    _messageBackground = DisplayObjectUtils::createRoundedRectangle(
        ImageUtils::appWidth() / 2.0, ImageUtils::appHeight() / 2.0, 0x333333, 20, 20, false);
    // Puts the textures of the panel's images on the disposal queue, since the panel was drawn for
    // this layer. Children of another type fail the cast and are skipped.
    for (const auto& child : _messageBackground->children()) {
        if (auto* image = dynamic_cast<platform::Image*>(child.get())) {
            _textureDisposalQueue.push_back(image->texture());
        }
    }
    _messageBackground->setVisible(false);
    _messageBackground->setTouchable(false);
    ImageUtils::position(_messageBackground, ImageUtils::CENTER);
    addChild(_messageBackground);
}

void Alerter::initMessageText() {
    _messageText = platform::make<platform::Label>("Alert Text");
    _messageText->setVisible(false);
    _messageText->setTouchable(false);
    addChild(_messageText);
    centerMessageText();
}

void Alerter::initButton() {
    _button = platform::make<platform::TextButton>("alert");
    _button->setVisible(false);
    _button->setFilter(std::make_shared<platform::DropShadowFilter>(3, 0.785, 0x000000, 0.35, 0, 0.5));
    // This place is relative to the panel, so the next line adds the panel's own position to turn
    // it into layer coordinates. The panel must be positioned by then.
    ImageUtils::position(_button, ImageUtils::BOTTOM_CENTER, _buttonPadding, _messageBackground.get());
    _button->setPosition(_button->x() + _messageBackground->x(), _button->y() + _messageBackground->y());
    addChild(_button);
}

// For example, on a stage 1024 wide the panel is 512 wide at x 256. A label 100 wide gets 206
// inside the panel, plus 256 makes 462, which puts its middle at 512.
void Alerter::centerMessageText() {
    ImageUtils::position(_messageText, ImageUtils::CENTER, 0, _messageBackground.get());
    _messageText->setPosition(_messageText->x() + _messageBackground->x(),
                              _messageText->y() + _messageBackground->y());
}

void Alerter::show(std::shared_ptr<OrvaneAlertVO> alertVO) {
    // Stored before the null test, so a null alert drops the earlier payload while what is on
    // screen stays as it is.
    _orvaneAlertVO = std::move(alertVO);
    if (!_orvaneAlertVO) return;
    if (_orvaneAlertVO->alertType == AlertType::MESSAGE) {
        showMessage();
    } else if (_orvaneAlertVO->alertType == AlertType::BUTTON) {
        showButton();
    }
}

void Alerter::showMessage() {
    _overlay->setVisible(true);
    _messageBackground->setVisible(true);
    _messageText->setVisible(true);
    _messageText->setText(_orvaneAlertVO->message);
    // Has to follow setText, or the label would be centred by the size of its previous text.
    centerMessageText();
}

// A button alert stands without the panel, so the button moves from its place at the panel's
// bottom to the middle of the stage.
void Alerter::showButton() {
    _overlay->setVisible(true);
    _messageBackground->setVisible(false);
    _messageText->setVisible(false);
    _button->setLabel(_orvaneAlertVO->buttonText);
    ImageUtils::position(_button, ImageUtils::CENTER);
    _button->setVisible(true);
}

void Alerter::hide() {
    _overlay->setVisible(false);
    _messageBackground->setVisible(false);
    _messageText->setVisible(false);
    _button->setVisible(false);
}

void Alerter::onButtonTriggered() {
    // Keep the payload: the callback may show another alert, which replaces it.
    auto alertVO = _orvaneAlertVO;
    // Without a payload or a callback the press just closes the alert.
    if (alertVO && alertVO->callback) alertVO->callback({});
    hide();
}

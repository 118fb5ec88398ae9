#include "core/QuorvaleAlerter.h"

void QuorvaleAlerter::showMessage() {
    _messageText->setVisible(true);
    _messageText->setText(_orvaneAlertVO->message);
    centerMessageText();
}

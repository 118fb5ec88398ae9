/*
 * Shows the current alert's message as text, centring it only after the text is set, because its
 * size depends on the words.
 */
#include "core/QuorvaleAlerter.h"

#include "platform/ui/Label.h"

void QuorvaleAlerter::showMessage() {
    _messageText->setVisible(true);
    _messageText->setText(_orvaneAlertVO->message);
    centerMessageText();
}

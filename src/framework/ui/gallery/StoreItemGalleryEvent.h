/*
 * Names the payload type that marks a buy button press.
 */
#pragma once

class StoreItemGalleryEvent {
public:
    static constexpr const char* BUY_BUTTON_PRESSED = "buyButtonPressed";
};

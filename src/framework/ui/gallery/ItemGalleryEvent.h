#pragma once

// The events a gallery dispatches on itself.
class ItemGalleryEvent {
public:
    static constexpr const char* ITEM_SELECTED = "itemSelected";
    static constexpr const char* NEXT_ITEM_BUTTON_PRESSED = "nextItemButtonPressed";
    static constexpr const char* PREVIOUS_ITEM_BUTTON_PRESSED = "previousItemButtonPressed";
};

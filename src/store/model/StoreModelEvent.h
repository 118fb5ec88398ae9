/*
 * Holds the store model's one event name and the type strings that tell its payloads apart, from
 * opening data through refreshes to closing.
 */
#pragma once

#include "framework/events/OrvaneEvent.h"

class StoreModelEvent : public OrvaneEvent {
public:
    static constexpr const char* UPDATE = "update";
    static constexpr const char* NEXT_SCENE = "nextScene";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* STORE_DATA = "storeData";
    static constexpr const char* UPGRADE_ITEMS_REFRESHED = "upgradeItemsRefreshed";
    static constexpr const char* INVENTORY_ITEMS_REFRESHED = "inventoryItemsRefreshed";
};

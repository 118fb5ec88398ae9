/*
 * Defines a stored inventory entry, which wraps a flower and carries its storage class name.
 */
#pragma once

#include <memory>

#include "game/model/gardenModel/FlowerVO.h"
#include "platform/storage/Storable.h"

// One flower the player owns.
class InventoryVO : public platform::Storable {
public:
    static constexpr const char* CLASS_NAME = "com.quorvale.store.model.vo::InventoryVO";
    void persist(platform::StoredFields& fields) override;

    // May be null; the store then prices the entry at 0.
    std::shared_ptr<FlowerVO> flowerData;
};

using InventoryVOPtr = std::shared_ptr<InventoryVO>;

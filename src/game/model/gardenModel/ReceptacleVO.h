/*
 * Holds a disc's radius and colour as storable fields, both zero until something sets or restores
 * them.
 */
#pragma once

#include "platform/storage/Storable.h"

// A flower's centre disc.
class ReceptacleVO : public platform::Storable {
public:
    static constexpr const char* CLASS_NAME = "com.quorvale.game.model.gardenModel::ReceptacleVO";
    ReceptacleVO();
    void persist(platform::StoredFields& fields) override;

    int radius = 0;  // points
    int color = 0;   // 0xRRGGBB
};

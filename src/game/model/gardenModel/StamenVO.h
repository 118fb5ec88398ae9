#pragma once

#include "platform/storage/Storable.h"

// A flower's stamen part. No flower fills it yet; it is kept so stored flowers have the slot.
class StamenVO : public platform::Storable {
public:
    static constexpr const char* CLASS_NAME = "com.quorvale.game.model.gardenModel::StamenVO";
    void persist(platform::StoredFields& fields) override;

    double stamenLineThickness = 0;
    int filamentPolyNumSides = 0;
    int filamentHeight = 0;
    int filamentWidth = 0;
    int antherPolyNumSides = 0;
    int antherHeight = 0;
    int antherWidth = 0;
};

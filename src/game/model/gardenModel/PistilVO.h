/*
 * Holds the measurements of a pistil as plain storable fields; the constructor and persist,
 * defined in the .cpp, tie them to the storage layer.
 */
#pragma once

#include "platform/storage/Storable.h"

// A flower's pistil part (style, ovary, stigma). No flower fills it yet.
class PistilVO : public platform::Storable {
public:
    static constexpr const char* CLASS_NAME = "com.quorvale.game.model.gardenModel::PistilVO";
    PistilVO();
    void persist(platform::StoredFields& fields) override;

    // Every field starts at zero, so a pistil that nothing fills is persisted as zeros.
    double pistilLineThickness = 0;
    int stylePolyNumSides = 0;
    double styleRotationRads = 0;
    int styleLineColor = 0;
    int styleWidth = 0;
    int styleHeight = 0;
    int ovaryPolyNumSides = 0;
    double ovaryRotationRads = 0;
    int ovaryLineColor = 0;
    int ovaryWidth = 0;
    int ovaryHeight = 0;
    int stigmaPolyNumSides = 0;
    double stigmaRotationRads = 0;
    int stigmaLineColor = 0;
    int stigmaWidth = 0;
    int stigmaHeight = 0;
};

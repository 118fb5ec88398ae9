#pragma once

#include <string>

#include "platform/storage/Storable.h"

// One petal description, shared by every petal of a flower.
class PetalVO : public platform::Storable {
public:
    static constexpr const char* CLASS_NAME = "com.quorvale.game.model.gardenModel::PetalVO";
    PetalVO();
    void persist(platform::StoredFields& fields) override;

    double lineThickness = 0;
    int lineColor = 0;
    double polyRotationRadians = 0;
    int polyNumSides = 0;
    int height = 0;    // points
    int width = 0;     // points
    int color = 0;     // base colour of the gradient
    double baseX = 0;  // noise texture bases
    double baseY = 0;
    int numOctaves = 0;
    bool fractal = false;  // else turbulence
    int channel = 0;       // noise channels: 1 red, 2 green, 4 blue, 8 alpha
    int contrast = 0;
    int brightness = 0;
    std::string blendMode;  // of the gradient layer
};

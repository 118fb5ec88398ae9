#pragma once

#include "store/model/StoreModelConsts.h"

// The garden's tables: the ranges a new flower's parts are drawn from, and the
// values it always gives. A stored flower outside them was never made by the
// garden (FlowerVO::fieldsOutsideGarden).
class GardenModelConsts {
public:
    static constexpr int MIN_PETALS = 3;
    static constexpr int MAX_PETALS = 8;
    static constexpr int PETAL_SIDES = 3;
    // Before the size factor.
    static constexpr int MIN_PETAL_HEIGHT = 40;
    static constexpr int MAX_PETAL_HEIGHT = 90;
    // A petal's width ranges from this to its own (scaled) height.
    static constexpr int MIN_PETAL_WIDTH = 5;
    static constexpr int MIN_PETAL_LINE = 1;
    static constexpr int MAX_PETAL_LINE = 2;
    static constexpr int MIN_RECEPTACLE_RADIUS = 5;
    static constexpr int MAX_RECEPTACLE_RADIUS = 8;
    static constexpr double NOISE_BASE_X = 3.5;
    static constexpr double NOISE_BASE_Y = 48;
    static constexpr int NOISE_OCTAVES = 2;
    static constexpr int NOISE_CHANNELS = 14;
    static constexpr int NOISE_CONTRAST = 45;
    static constexpr int NOISE_BRIGHTNESS = 0;
    static constexpr int MAX_COLOR = 0xFFFFFF;

    // The sun upgrade makes the whole flower bigger: 1.1 at level 1, 1.5 at the limit.
    static constexpr double sizeFactor(int sunLevel) { return 1 + sunLevel / 10.0; }
    static constexpr double MIN_SIZE_FACTOR = 1 + 1 / 10.0;
    static constexpr double MAX_SIZE_FACTOR = 1 + StoreModelConsts::UPGRADE_LIMIT / 10.0;
};

#pragma once

#include <stdexcept>
#include <string>

#include "support/LevelTiles.h"

// Where an input script taps the store's Sell and Upgrade buttons, in stage
// points, once the store's fade-in is over. The store's own tests check that
// each point lands on its button.
namespace testsupport {

struct StorePoints {
    StagePoint sell;
    StagePoint upgrade[4];  // the cards in store order: Seed, Sun, Rain, Moon
};

inline StorePoints storePoints(const std::string& device) {
    if (device == "desktop" || device.empty())
        return {{415, 183}, {{107.5, 351}, {206.5, 351}, {305.5, 351}, {404.5, 351}}};
    if (device == "phone-960x640-ios" || device == "phone-480x320-ios")
        return {{374, 154}, {{116, 292.5}, {199, 292.5}, {281, 292.5}, {364, 292.5}}};
    throw std::invalid_argument("no store points for " + device);
}

}  // namespace testsupport

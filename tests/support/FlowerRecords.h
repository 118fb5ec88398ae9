#pragma once

// Flower records for tests of the garden, the results, the store and the
// player's record, built the way the garden model describes a flower.
// No test framework here: the benchmarks may include it too.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/model/gardenModel/FlowerVO.h"
#include "game/model/gardenModel/PetalVO.h"
#include "game/model/gardenModel/ReceptacleVO.h"
#include "store/model/vo/InventoryVO.h"

namespace testsupport {

// A flower that draws: five triangular petals of 60 by 30 points on a
// receptacle of 6, with the noise and gradient the garden model gives
// petals, all upgrade levels 1 (a new player's), so one the garden could have
// made and a stored record keeps. Each setter changes one thing; build() makes a
// new record each time, so no two built flowers share anything.
//
//   auto flower = FlowerRecord().petals(3).levels(2).accuracy(80).build();
class FlowerRecord {
public:
    FlowerRecord() {
        receptacle_.radius = 6;
        receptacle_.color = 0x8A5A10;
        petal_.lineThickness = 1.5;
        petal_.polyRotationRadians = 0.7;
        petal_.polyNumSides = 3;
        petal_.height = 60;
        petal_.width = 30;
        petal_.color = 0xC0306A;
        petal_.baseX = 3.5;
        petal_.baseY = 48;
        petal_.numOctaves = 2;
        petal_.fractal = true;
        petal_.channel = 14;
        petal_.contrast = 45;
        petal_.blendMode = "hardlight";
        flower_.numPetals = 5;
        levels(1);
    }
    // Only what every flower record holds: a receptacle and a petal, both with
    // every field at its default. For tests of the record in memory, not of
    // drawing: the garden never makes it, so a stored one is dropped on reading.
    static FlowerRecord blank() {
        FlowerRecord record;
        record.receptacle_ = ReceptacleVO();
        record.petal_ = PetalVO();
        record.flower_ = FlowerVO();
        return record;
    }

    FlowerRecord& petals(int count) {
        flower_.numPetals = count;
        return *this;
    }
    FlowerRecord& levels(int seed, int sun, int rain, int moon) {
        flower_.seedLevel = seed;
        flower_.sunLevel = sun;
        flower_.rainLevel = rain;
        flower_.moonLevel = moon;
        return *this;
    }
    // The same upgrade level for seed, sun, rain and moon.
    FlowerRecord& levels(int all) { return levels(all, all, all, all); }
    FlowerRecord& accuracy(int percent) {
        flower_.accuracy = percent;
        return *this;
    }
    FlowerRecord& orbit(int width, int height) {
        flower_.orbitWidth = width;
        flower_.orbitHeight = height;
        return *this;
    }
    // Radians per second; the sign is the direction.
    FlowerRecord& speed(double multiplier) {
        flower_.speedMultiplier = multiplier;
        return *this;
    }
    FlowerRecord& receptacle(int radius, int color) {
        receptacle_.radius = radius;
        receptacle_.color = color;
        return *this;
    }
    FlowerRecord& petalSize(int width, int height) {
        petal_.width = width;
        petal_.height = height;
        return *this;
    }
    FlowerRecord& petalColor(int color) {
        petal_.color = color;
        return *this;
    }
    // Anything else of the flower or of its petal.
    FlowerRecord& flower(const std::function<void(FlowerVO&)>& change) {
        change(flower_);
        return *this;
    }
    FlowerRecord& petal(const std::function<void(PetalVO&)>& change) {
        change(petal_);
        return *this;
    }

    FlowerVOPtr build() const {
        auto flower = std::make_shared<FlowerVO>(flower_);
        flower->receptacleVO = std::make_shared<ReceptacleVO>(receptacle_);
        flower->petalVO = std::make_shared<PetalVO>(petal_);
        return flower;
    }
    operator FlowerVOPtr() const { return build(); }
    // The flower as the store's inventory holds it.
    InventoryVOPtr inventoryEntry() const {
        auto entry = std::make_shared<InventoryVO>();
        entry->flowerData = build();
        return entry;
    }

private:
    FlowerVO flower_;
    ReceptacleVO receptacle_;
    PetalVO petal_;
};

// An inventory holding these flowers, in order.
inline std::vector<InventoryVOPtr> inventoryOf(const std::vector<FlowerVOPtr>& flowers) {
    std::vector<InventoryVOPtr> inventory;
    for (const auto& flower : flowers) {
        auto entry = std::make_shared<InventoryVO>();
        entry->flowerData = flower;
        inventory.push_back(entry);
    }
    return inventory;
}

}  // namespace testsupport

#pragma once

#include <memory>

#include "framework/ui/gallery/InventoryItem.h"

class Flower;

namespace platform {
class ParticleSystem;
}

// The store's flower tile: the flower in its final pose on the disc, three
// quarters of the disc's width, and a short burst of coloured stars from the
// disc's centre that plays when the tile is first revealed.
class QuorvaleInventoryItem : public InventoryItem {
public:
    static constexpr const char* PARTICLES = "coloredStars";
    static constexpr int MAX_PARTICLES = 20;
    static constexpr double BURST_TIME = 0.35;
    static constexpr double FLOWER_SHARE_OF_DISC = 0.75;

    using InventoryItem::InventoryItem;
    ~QuorvaleInventoryItem() override;

    // Emits the stars for a moment; nothing once the tile is disposed.
    void playBurst();
    const std::shared_ptr<Flower>& flower() const { return _flower; }
    const std::shared_ptr<platform::ParticleSystem>& particleSystem() const { return _particleSystem; }

    // Disposes the tile, then releases the stars (texture, definition, scheduler
    // entry). The flower's textures are the gallery's to release.
    void dispose() override;

protected:
    void initAssets() override;

private:
    std::shared_ptr<Flower> _flower;
    std::shared_ptr<platform::ParticleSystem> _particleSystem;
};

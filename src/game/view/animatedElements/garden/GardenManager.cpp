/*
 * Keeps the garden's rings in one container and passes reveal, growth, orbit, upload and release
 * calls on to them. initFlowers has to run first, as the other calls walk the rings it made. A
 * ring's index in the container is its identity: it sets the order of reveal and picks the orbit
 * coordinate.
 */
#include "game/view/animatedElements/garden/GardenManager.h"

#include <algorithm>

#include "framework/utils/ImageUtils.h"
#include "platform/render/GpuPrewarm.h"

GardenManager::GardenManager() {
    _ringContainer = platform::make<platform::Sprite>();
    addChild(_ringContainer);
}

int GardenManager::numRings() const {
    return _ringContainer->numChildren();
}

OrbitRing* GardenManager::ringAt(int index) const {
    return dynamic_cast<OrbitRing*>(_ringContainer->getChildAt(index));
}

void GardenManager::initFlowers(const std::vector<FlowerVOPtr>& flowers) {
    for (const FlowerVOPtr& vo : flowers) {
        // Null descriptions get no ring, so ring i belongs to the i-th description that is not
        // null.
        if (!vo) continue;
        auto ring = platform::make<OrbitRing>(vo->orbitWidth, vo->orbitHeight, vo->lineThickness,
                                              vo->lineThicknessVariationPercentage,
                                              vo->lineThicknessVariationOffsetRads);
        _ringContainer->addChild(ring);
        // Centred by the ring picture alone: the flower must not widen the box.
        ImageUtils::position(ring, ImageUtils::CENTER);
        ring->addFlower(vo);
        ring->setVisible(false);
    }
}

void GardenManager::showNextFlower() {
    for (int i = 0; i < numRings(); ++i) {
        OrbitRing* ring = ringAt(i);
        // The visible flag is the only record of progress, so hiding a ring again would put it
        // back in line.
        if (ring && !ring->visible()) {
            ring->setVisible(true);
            return;
        }
    }
}

void GardenManager::grow(double bendAmount, double tweenTime) {
    for (int i = 0; i < numRings(); ++i)
        if (OrbitRing* ring = ringAt(i); ring && ring->flower()) ring->flower()->grow(bendAmount, tweenTime);
}

void GardenManager::updateOrbits(const std::vector<OrbitCoordinateVO>& coordinates) {
    // The shorter count wins: with three rings and two coordinates, the third ring keeps its
    // place.
    const int n = std::min(numRings(), static_cast<int>(coordinates.size()));
    for (int i = 0; i < n; ++i)
        if (OrbitRing* ring = ringAt(i)) ring->updateOrbit(coordinates[i]);
}

void GardenManager::disposeFlowers() {
    for (int i = 0; i < numRings(); ++i)
        if (OrbitRing* ring = ringAt(i); ring && ring->flower()) ring->flower()->disposeTextures();
}

int GardenManager::uploadTextures() {
    // The namespace is needed, as the plain name would find this method instead.
    int sent = platform::uploadTextures(*this);
    for (int i = 0; i < numRings(); ++i)
        if (OrbitRing* ring = ringAt(i); ring && ring->flower()) sent += ring->flower()->uploadSpareRows();
    return sent;
}

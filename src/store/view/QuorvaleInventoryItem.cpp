/*
 * Builds an inventory tile in layers, the disc at the back, then the star particles, then the
 * full-grown flower, with particles and flower placed at the disc's centre. The particle burst can
 * be replayed until the tile is disposed.
 */
#include "store/view/QuorvaleInventoryItem.h"

#include <any>

#include "game/view/animatedElements/environment/EnvironmentUtils.h"
#include "game/view/animatedElements/garden/Flower.h"
#include "platform/display/Quad.h"
#include "platform/particles/ParticleSystem.h"

QuorvaleInventoryItem::~QuorvaleInventoryItem() = default;

void QuorvaleInventoryItem::initAssets() {
    _bg = platform::make<platform::Sprite>();
    if (_vo && _vo->bgTexture) _bg->addChild(platform::make<platform::Image>(_vo->bgTexture));
    addChild(_bg);

    // Each tile has its own copy of the stars' picture and releases it with itself.
    _particleSystem = EnvironmentUtils::createParticleSystem(PARTICLES, PARTICLES, MAX_PARTICLES);
    addChild(_particleSystem);

    const FlowerVOPtr* flowerVO = _vo ? std::any_cast<FlowerVOPtr>(&_vo->data) : nullptr;
    // Without flower data the tile keeps its disc and particles, and _item is not set here.
    if (flowerVO && *flowerVO) {
        _flower = platform::make<Flower>(*flowerVO);
        _flower->showFinal();
        const double w = _flower->width();
        // Sizes the flower to a fixed share of the disc's width; the test avoids dividing by zero.
        if (w > 0) _flower->setScale(_bg->width() / w * FLOWER_SHARE_OF_DISC);
        _flower->setPosition(_bg->width() / 2, _bg->height() / 2);
        addChild(_flower);
        _item = _flower;
    }
    _particleSystem->setPosition(_bg->width() / 2, _bg->height() / 2);
}

void QuorvaleInventoryItem::playBurst() {
    if (isDisposed() || !_particleSystem) return;
    _particleSystem->start(BURST_TIME);
}

void QuorvaleInventoryItem::dispose() {
    InventoryItem::dispose();
    EnvironmentUtils::releaseParticleSystem(_particleSystem);
    // With the pointer dropped, a later playBurst returns early.
    _particleSystem.reset();
}

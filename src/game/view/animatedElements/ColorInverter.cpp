/*
 * Keeps the chosen recolouring on a plane and, once a backdrop is attached, hands that look over
 * instead of drawing the plane. Mode changes and attaching may come in either order, since both
 * end by passing on the plane's current state. The backdrop is held weakly, so once it is gone the
 * plane draws itself again.
 */
#include "game/view/animatedElements/ColorInverter.h"

ColorInverter::ColorInverter() : _plane(platform::make<Backgrounder>(0xFFFFFF, VignetteMode::NONE)) {
    _plane->setAlpha(0);
    _plane->setVisible(false);
    addChild(_plane);
}

void ColorInverter::changeMode(int mode) {
    _plane->setVisible(true);
    auto show = [this](platform::BlendMode blend, std::uint32_t color) {
        _plane->setAlpha(1);
        _plane->setBlendMode(blend);
        _plane->setBgColor(color);
        _plane->refresh();
    };
    switch (mode) {
        case 0:
            _plane->setAlpha(0);
            _plane->setVisible(false);
            break;
        case 1:
            show(platform::BlendMode::Multiply, BLACK_MULTIPLY);
            break;
        case 2:
            show(platform::BlendMode::Add, ORANGE_ADD);
            break;
        case 3:
            show(platform::BlendMode::Multiply, DEEP_BLUE_MULTIPLY);
            break;
        default:
            break;
    }
    showOnBackdrop();
}

void ColorInverter::recolour(const std::shared_ptr<Backgrounder>& backdrop) {
    _backdrop = backdrop;
    showOnBackdrop();
}

void ColorInverter::showOnBackdrop() {
    auto backdrop = _backdrop.lock();
    if (!backdrop) return;
    // Both tests count: an unknown mode right after mode 0 makes the plane visible with alpha
    // still 0, and that clears the recolouring.
    if (_plane->visible() && _plane->alpha() > 0)
        backdrop->setRecolour(_plane->blendMode(), _plane->bgColor(), _plane->alpha());
    else
        backdrop->clearRecolour();
}

void ColorInverter::render(platform::Painter& painter) {
    // Drawn by the backdrop it recolours.
    if (_backdrop.lock()) return;
    OrvaneSprite::render(painter);
}

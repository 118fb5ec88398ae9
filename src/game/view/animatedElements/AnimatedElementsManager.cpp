/*
 * Builds the middle layer of the game screen and passes coherence changes on to the pop-up texts.
 * The order of the addChild calls is the drawing order, so moving one changes what covers what.
 * The torus and the eye share one radius, taken from the stage height.
 */
#include "game/view/animatedElements/AnimatedElementsManager.h"

#include "framework/utils/ImageUtils.h"
#include "game/view/animatedElements/Affirmations.h"
#include "game/view/animatedElements/ColorInverter.h"
#include "game/view/animatedElements/HalfToneTorus.h"
#include "game/view/animatedElements/Oracle.h"
#include "game/view/animatedElements/environment/EnvironmentManger.h"
#include "game/view/animatedElements/garden/GardenManager.h"
#include "game/view/animatedElements/invaders/InvadersManager.h"

// The database manager is declared before the ratio, so it exists by the time its benchmark is
// read here. The radius is cut to a whole number: a stage 768 high gives 345.
AnimatedElementsManager::AnimatedElementsManager()
    : _eyeRadius(static_cast<int>(ImageUtils::appHeight() * EYE_RADIUS_SHARE)),
      _renderingRatio(HalfToneTorus::renderingRatio(_databaseManager.getBenchmark())) {
    _colorInverter = platform::make<ColorInverter>();
    addChild(_colorInverter);

    _halfToneTorus = HalfToneTorus::createForRatio(_eyeRadius, _renderingRatio);
    addChild(_halfToneTorus);
    // Placed like a picture whose corner is its origin, then moved by half its
    // size, so that its centre (its origin) sits on the stage centre.
    ImageUtils::position(_halfToneTorus, ImageUtils::CENTER);
    _halfToneTorus->setX(_halfToneTorus->x() + _halfToneTorus->width() / 2);
    _halfToneTorus->setY(_halfToneTorus->y() + _halfToneTorus->height() / 2);

    _environmentManger = platform::make<EnvironmentManger>();
    addChild(_environmentManger);
    _oracle = platform::make<Oracle>(_eyeRadius);
    addChild(_oracle);
    _gardenManager = platform::make<GardenManager>();
    addChild(_gardenManager);
    _invaders = platform::make<InvadersManager>();
    addChild(_invaders);
    _affirmations = platform::make<Affirmations>();
    addChild(_affirmations);
}

void AnimatedElementsManager::setCoherence(int level) {
    if (_affirmations) _affirmations->setCoherence(level);
}

// Only the torus goes here; the other elements are left to the view's own disposal. That disposal
// may reach the torus again, which then returns at once.
void AnimatedElementsManager::close() {
    if (_halfToneTorus) _halfToneTorus->dispose();
}

#pragma once

#include <memory>

#include "database/DatabaseManager.h"
#include "framework/core/OrvaneSprite.h"
#include "game/view/animatedElements/IProgressable.h"

class Affirmations;
class ColorInverter;
class EnvironmentManger;
class GardenManager;
class HalfToneTorus;
class InvadersManager;
class Oracle;

// The game screen's middle layer, bottom to top: the colour plane, the dot
// torus, the weather, the eye, the garden, the invaders and the pop-up texts.
// The torus is sized by the rendering capacity measured on the first launch,
// and changes of the coherence level become pop-up texts.
class AnimatedElementsManager : public OrvaneSprite, public IProgressable {
public:
    // The eye's radius as a share of the stage height.
    static constexpr double EYE_RADIUS_SHARE = 0.45;

    AnimatedElementsManager();

    const std::shared_ptr<ColorInverter>& colorInverter() const { return _colorInverter; }
    const std::shared_ptr<HalfToneTorus>& halfToneTorus() const { return _halfToneTorus; }
    const std::shared_ptr<EnvironmentManger>& environmentManger() const { return _environmentManger; }
    const std::shared_ptr<Oracle>& oracle() const { return _oracle; }
    const std::shared_ptr<GardenManager>& gardenManager() const { return _gardenManager; }
    const std::shared_ptr<InvadersManager>& invaders() const { return _invaders; }
    const std::shared_ptr<Affirmations>& affirmations() const { return _affirmations; }

    int eyeRadius() const { return _eyeRadius; }
    double renderingRatio() const { return _renderingRatio; }

    // Only the coherence level shows (as pop-up texts); the rest is accepted.
    void setResponseOutcome(bool) override {}
    void setBeat(const std::shared_ptr<MetronomeVO>&) override {}
    void setStreak(int) override {}
    void setCoherence(int level) override;

    // Disposes the dot torus, which also empties the shared frame scheduler;
    // the game view calls it just before it disposes itself.
    void close();

private:
    DatabaseManager _databaseManager;
    int _eyeRadius;
    double _renderingRatio;
    std::shared_ptr<ColorInverter> _colorInverter;
    std::shared_ptr<HalfToneTorus> _halfToneTorus;
    std::shared_ptr<EnvironmentManger> _environmentManger;
    std::shared_ptr<Oracle> _oracle;
    std::shared_ptr<GardenManager> _gardenManager;
    std::shared_ptr<InvadersManager> _invaders;
    std::shared_ptr<Affirmations> _affirmations;
};

using AnimatedElementsManagerPtr = std::shared_ptr<AnimatedElementsManager>;

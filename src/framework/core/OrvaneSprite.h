#pragma once

#include <memory>
#include <vector>

#include "framework/events/EventManager.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/textures/Texture.h"

// The display base of most of the game's objects: a sprite with its own
// listener registry, a queue of the textures it made for itself, and the
// multi-resolution scale of the run.
class OrvaneSprite : public platform::Sprite {
public:
    OrvaneSprite();
    ~OrvaneSprite() override;

    // Multiplies both scales by the multi-resolution scale.
    void scaleForMultiResolution();

    // The display framework's disposal, then: every listener of the registry
    // dropped, every child disposed (framework sprites) and removed, every queued
    // texture released with its parents. Safe to repeat.
    void dispose() override;

protected:
    std::unique_ptr<EventManager> _eventManager;
    // Textures this sprite made itself (baked drawings, rendered sprites); never
    // the asset manager's atlas regions.
    std::vector<platform::TexturePtr> _textureDisposalQueue;
    double _multiResolutionScale;

private:
    bool _frameworkDisposed = false;
};

using OrvaneSpritePtr = std::shared_ptr<OrvaneSprite>;

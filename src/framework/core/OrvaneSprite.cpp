#include "framework/core/OrvaneSprite.h"

#include "framework/utils/ImageUtils.h"

OrvaneSprite::OrvaneSprite()
    : _eventManager(std::make_unique<EventManager>()),
      _multiResolutionScale(ImageUtils::multiResolutionScaleFactor()) {}

OrvaneSprite::~OrvaneSprite() = default;

void OrvaneSprite::scaleForMultiResolution() {
    setScaleX(scaleX() * _multiResolutionScale);
    setScaleY(scaleY() * _multiResolutionScale);
}

void OrvaneSprite::dispose() {
    if (_frameworkDisposed) return;
    _frameworkDisposed = true;
    platform::Sprite::dispose();
    _eventManager->removeAllListeners();

    // Work on a copy: a child's disposal may touch this list, and the copy keeps
    // each child alive until it has been treated.
    std::vector<platform::DisplayObjectPtr> children = this->children();
    for (const auto& child : children) {
        if (auto* sprite = dynamic_cast<OrvaneSprite*>(child.get())) sprite->dispose();
        removeChild(child.get());
    }
    removeChildren();

    for (const auto& texture : _textureDisposalQueue) {
        if (texture) texture->disposeWithParents();
    }
}

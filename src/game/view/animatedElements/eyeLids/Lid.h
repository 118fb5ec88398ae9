#pragma once

#include <memory>

#include "framework/core/OrvaneSprite.h"
#include "platform/draw/VectorGraphics.h"

// One eyelid: the lid picture stretched across the stage and a row of drawn
// lashes along its lower edge, which bows upward in the middle.
class Lid : public OrvaneSprite {
public:
    static constexpr int DEFAULT_NUM_LASHES = 10;
    static constexpr double LASH_LINE_SIZE = 12;
    static constexpr double LASH_SIZE_MULTIPLIER = 1.75;
    static constexpr std::uint32_t LASH_FILL_COLOR = 0xFBF0E4;

    explicit Lid(int numLashes = DEFAULT_NUM_LASHES);

    // Moves the lashes toward the eye and squashes them as the lid closes by
    // `amount` (0 open, 1 shut) over tweenTime seconds; with yoyo they come back
    // once. A yoyo that started from a squashed state (an earlier close still
    // running) ends with the lashes put back to rest, so overlapping blinks
    // never leave them squashed.
    void closeLashes(double amount, double tweenTime, bool yoyo);

    // The lid picture's displayed height.
    int lidHeight() const { return _lidHeight; }
    int numLashes() const { return _numLashes; }
    double lidScale() const { return _lidScale; }
    int curveWidth() const { return _curveWidth; }
    int curveHeight() const { return _curveHeight; }
    platform::Point controlPoint() const { return _controlPoint; }
    const OrvaneSpritePtr& lid() const { return _lid; }
    const std::shared_ptr<platform::Sprite>& lashes() const { return _lashes; }
    // The lashes sprite's y and y scale while the lid is open.
    double lashesRestY() const { return 0; }
    double lashesRestScaleY() const { return _lashesRestScale; }

    // One lash: from its base's left end down to its tip and back up to its
    // right end, stroked in black and filled in cream; sizes in pixels.
    static std::shared_ptr<platform::VectorShape> createVectorLashShape(double multiplier);

private:
    void addLashes();

    int _numLashes;
    double _lidScale = 1;
    double _lidPictureHeight = 0;
    int _lidHeight = 0;
    int _curveWidth = 0;
    int _curveHeight = 0;
    platform::Point _controlPoint;
    double _lashesRestScale = 1;
    OrvaneSpritePtr _lid;
    std::shared_ptr<platform::Sprite> _lashes;
};

using LidPtr = std::shared_ptr<Lid>;

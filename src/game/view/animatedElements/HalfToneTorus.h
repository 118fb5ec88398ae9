#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/OrvaneSprite.h"
#include "platform/anim/DelayedCall.h"

namespace platform {
class Image;
}

// Concentric rings of dots around the eye, small on the inner and outer rings
// and largest in the middle: a half-tone picture of a torus. Every report of
// the music's treble plays the current mode's animation. Rings stay flattened
// so the torus draws as one cached batch per ring; only an animation that
// touches single dots unflattens its ring, and flattens it again when done.
class HalfToneTorus : public OrvaneSprite {
public:
    static constexpr double COLOR_PERIOD = 3;
    static constexpr double WHITENING_DELAY = 0.25;
    static constexpr double WHITENING_PERIOD = 3;

    HalfToneTorus(int torusRadius, int numRings, int numDotsPerRing, double dotRadiusMax, double dotRadiusMin,
                  std::uint32_t dotColor = 0x000000, double ringPadding = 10);
    ~HalfToneTorus() override;

    // The size of the torus follows the rendering benchmark measured on the
    // first launch: r = 1500 / benchmark within 2..5; an unmeasured (0) or
    // damaged (negative) benchmark counts as the slowest device.
    static double renderingRatio(int benchmark);
    // The game's torus for a rendering ratio: white dots, more and smaller the
    // lower the ratio.
    static std::shared_ptr<HalfToneTorus> createForRatio(int torusRadius, double ratio);
    // One dot radius per ring, rising from min to max and falling again.
    static std::vector<double> dotRadii(int numRings, double dotRadiusMax, double dotRadiusMin);

    void processFrequency(double value);
    int mode() const { return _mode; }
    void setMode(int mode) { _mode = mode; }

    // The sprite's own disposal, then the shared frame scheduler is emptied:
    // every delayed call, scheduler tween and particle system of the level ends
    // here, before the next scene registers its own.
    void onMade() override;
    void dispose() override;

protected:
    void onEnterFrame(double passedTime);

    void alphaCascade();
    void scaleCascade(double value);
    void colorSplash(double value);
    void greySplash();
    void negativeScale(double value);
    void blink();
    void spin(double value);
    void startWhitening(int ringIndex, double delay);
    void whiten(int ringIndex);

    // Rings 0 .. count-1 with count = int(fraction * rings).
    int innerRings(double fraction) const;
    int randomInnerRing() const;
    platform::Image* dotPicture(int ringIndex, int dotIndex) const;

    int _torusRadius;
    int _numRings;
    int _numDotsPerRing;
    double _dotRadiusMax;
    double _dotRadiusMin;
    std::uint32_t _dotColor;
    double _ringPadding;

    int _mode = 1;
    std::vector<double> _dotRadii;
    std::uint32_t _randomColor = 0x000000;
    double _colorTimePassed = 0;
    std::shared_ptr<platform::Sprite> _ringContainer;
    std::vector<std::shared_ptr<platform::Sprite>> _rings;
    // One repeating whitening per ring: a new splash of a ring restarts its
    // whitening instead of stacking another, so a long loud passage cannot pile
    // up unbounded work in the scheduler.
    std::vector<platform::DelayedCallPtr> _whitenings;
};

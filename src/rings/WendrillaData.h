#pragma once

#include <vector>

#include "rings/ColoredRingVO.h"
#include "rings/WendrillaColorSchemes.h"

// The radii, band widths and colours of the splash's rings, made once in the
// constructor. The outermost ring's centre line lies at two thirds of the stage
// width out, so the rings cover a disc wider than any screen shape we run on.
class WendrillaData {
public:
    static constexpr int NUM_CIRCLES_DEFAULT = 14;
    static constexpr double CIRCLE_THICKNESS_VARIATION_MULTIPLIER_DEFAULT = 0.65;
    static constexpr double LINE_THICKNESS = 25.0 / 14.0;

    // A random scheme when randomize is true, else SEPIA_SUMMER. The random
    // numbers come from platform::randomNumber().
    explicit WendrillaData(bool randomize = true);

    // Innermost first.
    const std::vector<ColoredRingVOPtr>& coloredRingsVOs() const { return _coloredRingVOs; }
    int numCircles() const { return _numCircles; }
    double circleThicknessVariationMultiplier() const { return _circleThicknessVariationMultiplier; }
    // Only read while building, so setting it later changes nothing built.
    void setCircleThicknessVariationMultiplier(double value) { _circleThicknessVariationMultiplier = value; }
    const WendrillaColorSchemes::Scheme& colorScheme() const { return _colorScheme; }

private:
    void chooseColorScheme();
    void buildRings();

    bool _randomize;
    double _circleThicknessVariationMultiplier = CIRCLE_THICKNESS_VARIATION_MULTIPLIER_DEFAULT;
    int _numCircles = NUM_CIRCLES_DEFAULT;
    std::vector<WendrillaColorSchemes::Scheme> _colorSchemes;
    WendrillaColorSchemes::Scheme _colorScheme;
    std::vector<ColoredRingVOPtr> _coloredRingVOs;
};

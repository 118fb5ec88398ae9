#include "rings/WendrillaData.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "platform/app/Random.h"
#include "utils/ImageUtils.h"

WendrillaData::WendrillaData(bool randomize) : _randomize(randomize) {
    chooseColorScheme();
    buildRings();
}

void WendrillaData::chooseColorScheme() {
    _colorSchemes = {WendrillaColorSchemes::CIRCUS,       WendrillaColorSchemes::RAINY_DAY,
                     WendrillaColorSchemes::PALE_FLOWER,  WendrillaColorSchemes::SEVENTIES,
                     WendrillaColorSchemes::SEPIA_SUMMER, WendrillaColorSchemes::VINTAGE};
    std::cerr << "_colorSchemes: " << _colorSchemes.size() << '\n';
    if (_randomize) {
        const auto count = static_cast<int>(_colorSchemes.size());
        // A source that strays to 1 must not pick past the last scheme.
        int index = static_cast<int>(std::floor(platform::randomNumber() * count));
        _colorScheme = _colorSchemes[std::clamp(index, 0, count - 1)];
    } else {
        _colorScheme = WendrillaColorSchemes::SEPIA_SUMMER;
    }
}

void WendrillaData::buildRings() {
    // Walk inwards from the outermost radius, each gap its even share of what is
    // left, varied either way so the rings do not look ruled.
    std::vector<double> radii;
    double r = utils::ImageUtils::appWidth() / 1.5;
    for (int i = 0; i < _numCircles; ++i) {
        const double step = r / (_numCircles - i);
        const double variation =
            (platform::randomNumber() * step - step / 2) * _circleThicknessVariationMultiplier;
        radii.push_back(r);
        r -= step + variation;
    }
    std::sort(radii.begin(), radii.end());

    // Each band reaches from the centre line of the ring below to that of the
    // ring above, so neighbouring bands overlap and no gap shows between them.
    _coloredRingVOs.clear();
    for (int i = 0; i < _numCircles; ++i) {
        const double outer = i + 1 < _numCircles ? radii[i + 1] : radii[i];
        const double inner = i > 0 ? radii[i - 1] : 0;
        auto vo = std::make_shared<ColoredRingVO>();
        vo->radius = radii[i];
        vo->circleThickness = outer - inner;
        vo->color = _colorScheme[i % _colorScheme.size()];
        vo->lineThickness = LINE_THICKNESS;
        vo->lineColor = WendrillaColorSchemes::LINE_COLOR_3;
        vo->colorScheme = _colorScheme;
        _coloredRingVOs.push_back(std::move(vo));
    }
}

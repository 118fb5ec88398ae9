#pragma once

#include <vector>

#include "assetgen/Arrangement.h"

namespace assetgen {

// Effects and menu music: an arrangement rendered on its own grid from time 0.
class StandaloneSound {
public:
    static constexpr double kLoopTailSeconds = 4.0;

    // A looping arrangement comes back exactly `steps` long with the release of its last notes
    // folded into its start, so that it plays on seamlessly when repeated; any other comes back
    // `steps` long with a short fade at its end.
    static std::vector<float> render(const Arrangement& arrangement);
    static std::size_t frames(const Arrangement& arrangement);

    // How far the quietest 20 ms around a loop's seam (its end played into its start) falls below
    // the music either side, in dB (see AudioMeasure::dipDb); a seamless loop has no hole there.
    static double seamDepthDb(const std::vector<float>& loop);
    static constexpr double kSeamReachSeconds = 0.15;
    static constexpr double kSeamWindowSeconds = 0.02;
    static constexpr double kDeepestSeam = -6.0;
};

}  // namespace assetgen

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
};

}  // namespace assetgen

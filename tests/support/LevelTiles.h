#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>

#include "game/model/GameModelConsts.h"
#include "platform/app/DeviceProfile.h"

// Where to tap a level's tile on the level selector, for tests that drive the
// game through input scripts. The tiles take a tap at their resting centre from
// the first frame after the one in which the level selector starts (the frame
// in which the previous scene's fade-out ends): the entrance only raises and
// enlarges them, so the resting centre always lies on the tile.
namespace testsupport {

struct StagePoint {
    double x = 0;
    double y = 0;
};

// Frames from the one in which the level selector starts to the first that takes a tap.
constexpr int kLevelTileFirstTapFrames = 1;
// Frames from the level selector's start until every tile rests (its entrance is 1.5 s).
constexpr int kLevelTilesRestFrames = 90;

// The logical stage of a device profile, as start-up picks it.
inline StagePoint stageSizeOf(const std::string& device) {
    const platform::DeviceProfile* profile = platform::DeviceProfile::find(device);
    if (!profile) throw std::invalid_argument("no device profile " + device);
    if (profile->isDesktop()) return {512, 384};
    const int w = profile->screenWidth;
    const int h = profile->screenHeight;
    const int factor = w <= 480 ? 1 : (w > 1536 ? 4 : 2);
    return {static_cast<double>(w / factor), static_cast<double>(h / factor)};
}

// The resting centre of the tile of `level` (from 1), in the stage points an
// input script's "touch" takes.
inline StagePoint levelTilePoint(const std::string& device, int level) {
    if (level < 1 || level > GameModelConsts::NUM_LEVELS)
        throw std::invalid_argument("no level " + std::to_string(level));
    const StagePoint stage = stageSizeOf(device);
    const double s = std::min(stage.x / 512, stage.y / 384);
    // Tiles of 108 by 110 points, 10 apart, two rows of four, scaled by s. The
    // gallery is centred by its size in the entrance's start pose (tiles raised
    // by 20, which moves both rows alike, and enlarged 1.15 about their centres).
    constexpr double w = 108, h = 110, gap = 10, grown = 1.15;
    const double spanW = 3 * (w + gap) + w * grown;
    const double spanH = (h + gap) + h * grown;
    const double left = stage.x / 2 - spanW * s / 2;
    const double top = stage.y / 2 - spanH * s / 2;
    const int row = (level - 1) / 4;
    const int column = (level - 1) % 4;
    return {left + s * (column * (w + gap) + w / 2), top + s * (row * (h + gap) + h / 2)};
}

}  // namespace testsupport

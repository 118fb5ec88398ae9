#pragma once

// The vector canvas the picture painters draw with: the platform's cairo
// canvas, under a short name.

#include "platform/draw/Raster.h"
#include "platform/draw/VectorGraphics.h"

namespace assetgen {
namespace canvas = platform;
}  // namespace assetgen

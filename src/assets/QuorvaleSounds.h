#pragma once

#include "platform/assets/AssetCatalogue.h"

// The music, the effects and the level scores: sounds/<name>.ogg and
// scores/<name>.json. Level n's tracks and score are "level" + n + "Backing",
// "Melody" and "Score", for every level of the content table
// (assets/QuorvaleContent.h), which also lists the other sounds.
extern const platform::AssetCatalogue QuorvaleSounds;

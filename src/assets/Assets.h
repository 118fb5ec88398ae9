#pragma once

#include "platform/assets/AssetManager.h"

// The one asset manager of the game: every screen takes its textures, sounds
// and scores from it by name.
struct Assets {
    static platform::AssetManager& MANAGER;
};

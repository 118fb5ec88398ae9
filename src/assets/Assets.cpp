#include "assets/Assets.h"

// Made once and never destroyed: channels it hands out may still be mixing
// while statics are torn down at exit.
platform::AssetManager& Assets::MANAGER = *new platform::AssetManager();

#include "assets/Assets.h"

#include "platform/app/AppContext.h"

// The application context's asset manager, which is never destroyed: channels
// it hands out may still be mixing while statics are torn down at exit.
platform::AssetManager& Assets::MANAGER = platform::AppContext::current().assets;

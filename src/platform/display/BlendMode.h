#pragma once

#include <string>

namespace platform {

// "auto" inherits the parent's mode.
enum class BlendMode { Auto, Normal, Add, Multiply, Screen, Erase, None };

BlendMode blendModeFromName(const std::string& name);  // unknown names give Normal
const char* blendModeName(BlendMode mode);

}  // namespace platform

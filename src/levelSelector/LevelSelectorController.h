#pragma once

// The controller's home is levelSelector/controller; this path stays for older includes.
#include "levelSelector/controller/LevelSelectorController.h"

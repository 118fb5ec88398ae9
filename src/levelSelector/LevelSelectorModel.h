#pragma once

// The model's home is levelSelector/model; this path stays for older includes.
#include "levelSelector/model/LevelSelectorModel.h"

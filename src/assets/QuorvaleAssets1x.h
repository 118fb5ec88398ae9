#pragma once

#include "platform/assets/AssetCatalogue.h"

// The texture atlases drawn for scale factor 1: atlases/Quorvale_1x_<n>.png
// with its description Quorvale_1x_<n>.xml (member Quorvale_1x_<n>Xml).
extern const platform::AssetCatalogue QuorvaleAssets1x;

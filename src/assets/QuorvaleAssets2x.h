#pragma once

#include "platform/assets/AssetCatalogue.h"

// The texture atlases drawn for scale factor 2: atlases/Quorvale_2x_<n>.png
// with its description Quorvale_2x_<n>.xml (member Quorvale_2x_<n>Xml).
extern const platform::AssetCatalogue QuorvaleAssets2x;

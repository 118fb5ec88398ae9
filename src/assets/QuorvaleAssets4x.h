#pragma once

#include "platform/assets/AssetCatalogue.h"

// The texture atlases drawn for scale factor 4: atlases/Quorvale_4x_<n>.png
// with its description Quorvale_4x_<n>.xml (member Quorvale_4x_<n>Xml).
extern const platform::AssetCatalogue QuorvaleAssets4x;

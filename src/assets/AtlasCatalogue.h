#pragma once

#include "platform/assets/AssetCatalogue.h"

// An atlas catalogue of `count` atlases for a scale factor, named after the
// factor and the atlas number: Quorvale_<factor>x_<n> and its description
// Quorvale_<factor>x_<n>Xml.
platform::AssetCatalogue makeAtlasCatalogue(int factor, int count);

#pragma once

#include "platform/assets/AssetCatalogue.h"

// The atlas catalogue of a scale factor, as many atlases as the content table
// (assets/QuorvaleContent.h) gives the factor, named after the factor and the
// atlas number: Quorvale_<factor>x_<n> and its description Quorvale_<factor>x_<n>Xml.
platform::AssetCatalogue makeAtlasCatalogue(int factor);

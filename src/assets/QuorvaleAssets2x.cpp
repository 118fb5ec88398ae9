/*
 * Builds the factor 2 catalogue at start-up; other files' static initialisers cannot rely on it.
 */
#include "assets/QuorvaleAssets2x.h"

#include "assets/AtlasCatalogue.h"

const platform::AssetCatalogue QuorvaleAssets2x = makeAtlasCatalogue(2);

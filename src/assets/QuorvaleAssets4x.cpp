/*
 * Builds the factor 4 catalogue at start-up; other files' static initialisers cannot rely on it.
 */
#include "assets/QuorvaleAssets4x.h"

#include "assets/AtlasCatalogue.h"

const platform::AssetCatalogue QuorvaleAssets4x = makeAtlasCatalogue(4);

/*
 * Builds the factor 1 catalogue at start-up; other files' static initialisers cannot rely on it.
 */
#include "assets/QuorvaleAssets1x.h"

#include "assets/AtlasCatalogue.h"

const platform::AssetCatalogue QuorvaleAssets1x = makeAtlasCatalogue(1);

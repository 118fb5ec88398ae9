/*
 * Passes the advert unit identifiers on from ServiceSettings, named by unit and platform, so that
 * QuorvaleRoot::initAds can pick them without reading the settings itself.
 */
#pragma once

#include "consts/ServiceSettings.h"

// The game's advert units.
class AdMobConsts {
public:
    static constexpr const char* BANNER_1_APPLE = ServiceSettings::ADVERT_BANNER_IOS;
    static constexpr const char* BANNER_1_ANDROID = ServiceSettings::ADVERT_BANNER_ANDROID;
    static constexpr const char* INTERSTITIAL_1_APPLE = ServiceSettings::ADVERT_INTERSTITIAL_IOS;
    static constexpr const char* INTERSTITIAL_1_ANDROID = ServiceSettings::ADVERT_INTERSTITIAL_ANDROID;
};

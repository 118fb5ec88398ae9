#pragma once

// The game's accounts with the advert, rating and sharing services and its
// store pages: fixed settings, kept here and nowhere else. The constant classes
// of the services hand them out.
namespace ServiceSettings {
inline constexpr const char* ADVERT_BANNER_IOS = "ca-app-pub-0000000000000000/1000000001";
inline constexpr const char* ADVERT_BANNER_ANDROID = "ca-app-pub-0000000000000000/1000000002";
inline constexpr const char* ADVERT_INTERSTITIAL_IOS = "ca-app-pub-0000000000000000/1000000003";
inline constexpr const char* ADVERT_INTERSTITIAL_ANDROID = "ca-app-pub-0000000000000000/1000000004";
inline constexpr const char* SOCIAL_APP_ID = "000000000000000";
inline constexpr const char* RATING_APP_ID = "000000000";
inline constexpr const char* IOS_STORE_LINK = "https://apps.apple.com/app/brisolen/id000000000";
inline constexpr const char* ANDROID_STORE_LINK =
    "https://play.google.com/store/apps/details?id=com.quorvale.brisolen";
}  // namespace ServiceSettings

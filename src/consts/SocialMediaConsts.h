/*
 * Collects what sharing needs: the service identifiers, the store links and ready-made share texts
 * that end in the link of their platform.
 */
#pragma once

#include <string>

#include "consts/ServiceSettings.h"

class SocialMediaConsts {
public:
    static constexpr const char* FACEBOOK_APP_ID = ServiceSettings::SOCIAL_APP_ID;
    static constexpr const char* FACEBOOK_PAGE_ID = "addLater";
    static constexpr const char* TWITTER_ID = "addLater";
    static constexpr const char* IOS_STORE_LINK = ServiceSettings::IOS_STORE_LINK;
    static constexpr const char* ANDROID_STORE_LINK = ServiceSettings::ANDROID_STORE_LINK;
    static constexpr const char* GENERIC_SHARE_SUBJECT = "Check out Brisolen!";
    /* The messages are std::string objects joined at static initialization, so another global's
       initializer must not count on them being ready. */
    static inline const std::string GENERIC_SHARE_MESSAGE_IOS =
        std::string("This game rocks!  Get into the flow! ") + IOS_STORE_LINK;
    static inline const std::string GENERIC_SHARE_MESSAGE_ANDROID =
        std::string("This game rocks!  Get into the flow! ") + ANDROID_STORE_LINK;
};

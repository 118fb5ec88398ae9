#pragma once

#include <memory>
#include <string>

#include "framework/utils/ImageUtils.h"

namespace utils {

// Placement on the logical stage without the multi-resolution scaling of the
// framework's ImageUtils: paddings are taken as they are. The splash's rings
// read their size from it. It lives in its own namespace so that it can keep
// its name beside the framework's.
class ImageUtils {
public:
    static constexpr const char* TOP_LEFT = ::ImageUtils::TOP_LEFT;
    static constexpr const char* TOP_CENTER = ::ImageUtils::TOP_CENTER;
    static constexpr const char* TOP_RIGHT = ::ImageUtils::TOP_RIGHT;
    static constexpr const char* RIGHT_CENTER = ::ImageUtils::RIGHT_CENTER;
    static constexpr const char* BOTTOM_RIGHT = ::ImageUtils::BOTTOM_RIGHT;
    static constexpr const char* BOTTOM_CENTER = ::ImageUtils::BOTTOM_CENTER;
    static constexpr const char* BOTTOM_LEFT = ::ImageUtils::BOTTOM_LEFT;
    static constexpr const char* LEFT_CENTER = ::ImageUtils::LEFT_CENTER;
    static constexpr const char* CENTER = ::ImageUtils::CENTER;

    static void position(platform::DisplayObject* displayObj, const std::string& justify = CENTER,
                         double padding = 0, const platform::DisplayObject* parentObj = nullptr) {
        ::ImageUtils::position(displayObj, justify, padding, parentObj, false);
    }
    template <class T>
    static void position(const std::shared_ptr<T>& displayObj, const std::string& justify = CENTER,
                         double padding = 0, const platform::DisplayObject* parentObj = nullptr) {
        position(static_cast<platform::DisplayObject*>(displayObj.get()), justify, padding, parentObj);
    }
    static void centerRegistrationPoint(platform::DisplayObject* displayObj) {
        ::ImageUtils::centerRegistrationPoint(displayObj);
    }

    // The logical stage size as whole points.
    static int appWidth() { return ::ImageUtils::appWidth(); }
    static int appHeight() { return ::ImageUtils::appHeight(); }
    static int centerStageX() { return appWidth() / 2; }
    static int centerStageY() { return appHeight() / 2; }
};

}  // namespace utils

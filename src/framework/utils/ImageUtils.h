#pragma once

#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"

// Layout on the logical stage: the nine alignment spots, pivot centring, the
// stage size and the multi-resolution scale against the 512 by 384 design size.
// Without a stage (tools, some tests) the design size stands in for it.
class ImageUtils {
public:
    static constexpr const char* TOP_LEFT = "TopLeft";
    static constexpr const char* TOP_CENTER = "TopCenter";
    static constexpr const char* TOP_RIGHT = "TopRight";
    static constexpr const char* RIGHT_CENTER = "RightCenter";
    static constexpr const char* BOTTOM_RIGHT = "BottomRight";
    static constexpr const char* BOTTOM_CENTER = "BottomCenter";
    static constexpr const char* BOTTOM_LEFT = "BottomLeft";
    static constexpr const char* LEFT_CENTER = "LeftCenter";
    static constexpr const char* CENTER = "Center";

    // Places the object at a named spot of parentObj's box (the stage's when null),
    // in the coordinates of the object's own parent. The padding is scaled by the
    // multi-resolution scale unless multiResolution is false. Unknown names leave
    // the object where it is.
    static void position(platform::DisplayObject* displayObj, const std::string& justify = CENTER,
                         double padding = 0, const platform::DisplayObject* parentObj = nullptr,
                         bool multiResolution = true);
    template <class T>
    static void position(const std::shared_ptr<T>& displayObj, const std::string& justify = CENTER,
                         double padding = 0, const platform::DisplayObject* parentObj = nullptr,
                         bool multiResolution = true) {
        position(static_cast<platform::DisplayObject*>(displayObj.get()), justify, padding, parentObj,
                 multiResolution);
    }

    // Moves the pivot to the centre of the object's current (parent-space) size.
    static void centerRegistrationPoint(platform::DisplayObject* displayObj);
    template <class T>
    static void centerRegistrationPoint(const std::shared_ptr<T>& displayObj) {
        centerRegistrationPoint(static_cast<platform::DisplayObject*>(displayObj.get()));
    }

    static double multiResolutionScaleFactor(double designWidth = 512, double designHeight = 384);
    static int appWidth();
    static int appHeight();
    static int centerStageX() { return appWidth() / 2; }
    static int centerStageY() { return appHeight() / 2; }
    static int scaleFactor();
};

/*
 * Answers layout questions from the environment's current stage, read afresh on each call, so
 * results follow a resize but objects already placed stay put until placed again. Sizes feed the
 * multi-resolution scale, the scale feeds the padding, and position() combines them with the
 * object's own size and pivot.
 */
#include "framework/utils/ImageUtils.h"

#include "framework/consts/AppConsts.h"
#include "platform/app/Environment.h"
#include "platform/display/Stage.h"

namespace {

double stageWidth() {
    if (auto stage = platform::Environment::current().stage.lock()) return stage->stageWidth();
    return AppConsts::DESIGN_WIDTH;
}

double stageHeight() {
    if (auto stage = platform::Environment::current().stage.lock()) return stage->stageHeight();
    return AppConsts::DESIGN_HEIGHT;
}

}  // namespace

int ImageUtils::appWidth() {
    return static_cast<int>(stageWidth());
}

// Drops any fraction, whereas position() works from the unrounded stage height.
int ImageUtils::appHeight() {
    return static_cast<int>(stageHeight());
}

int ImageUtils::scaleFactor() {
    return static_cast<int>(platform::Environment::current().contentScaleFactor);
}

// The smaller ratio wins, so a design-sized layout fits both ways: a 1024 by 600 stage gives 2 and
// 1.5625, hence 1.5625.
double ImageUtils::multiResolutionScaleFactor(double designWidth, double designHeight) {
    double sx = appWidth() / designWidth;
    double sy = appHeight() / designHeight;
    return sx < sy ? sx : sy;
}

void ImageUtils::centerRegistrationPoint(platform::DisplayObject* displayObj) {
    if (!displayObj) return;
    displayObj->setPivotX(displayObj->width() / 2);
    displayObj->setPivotY(displayObj->height() / 2);
}

void ImageUtils::position(platform::DisplayObject* displayObj, const std::string& justify, double padding,
                          const platform::DisplayObject* parentObj, bool multiResolution) {
    if (!displayObj) return;
    const double p = multiResolution ? padding * multiResolutionScaleFactor() : padding;
    const double W = parentObj ? parentObj->width() : stageWidth();
    const double H = parentObj ? parentObj->height() : stageHeight();

    // UI-kit controls lay themselves out lazily; measure them only once current.
    displayObj->validate();

    const double w = displayObj->width();
    const double h = displayObj->height();
    const double px = displayObj->pivotX();
    const double py = displayObj->pivotY();

    const double centerX = W / 2 - w / 2 + px;
    const double rightX = W - w + px - p;
    // Adding the pivot back makes the visible edge land on the padding: on a 1024 wide stage, an
    // unscaled object 100 wide with pivot 50 and p = 20 gets x = 954, so its right edge is at
    // 1004.
    const double bottomY = H - h - py - p;
    const double middleY = H / 2 - h / 2 - py;

    double x, y;
    if (justify == TOP_LEFT) {
        x = p, y = p;
    } else if (justify == TOP_CENTER) {
        x = centerX, y = p;
    } else if (justify == TOP_RIGHT) {
        x = rightX, y = p;
    } else if (justify == RIGHT_CENTER) {
        x = rightX, y = middleY - p;
    } else if (justify == BOTTOM_RIGHT) {
        x = rightX, y = bottomY;
    } else if (justify == BOTTOM_CENTER) {
        x = centerX, y = bottomY;
    } else if (justify == BOTTOM_LEFT) {
        x = p, y = bottomY;
    } else if (justify == LEFT_CENTER) {
        x = p, y = middleY;
    } else if (justify == CENTER) {
        x = centerX, y = middleY;
    } else {
        // No spot matched, so x and y hold no value and must not reach setPosition().
        return;
    }
    displayObj->setPosition(x, y);
}

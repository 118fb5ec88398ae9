#include "levelSelector/LevelSelectorView.h"

#include "framework/utils/ImageUtils.h"
#include "platform/display/Quad.h"
#include "platform/ui/Label.h"

void LevelSelectorView::init() {
    addChild(
        platform::make<platform::Quad>(ImageUtils::appWidth(), ImageUtils::appHeight(), BACKGROUND_COLOR));
    auto caption = platform::make<platform::Label>(CAPTION, "largeLabel");
    addChild(caption);
    ImageUtils::position(caption, ImageUtils::CENTER);
}

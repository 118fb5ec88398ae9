#include "levelSelector/LevelSelectorView.h"

#include "framework/ui/Backgrounder.h"
#include "framework/utils/ImageUtils.h"
#include "platform/ui/Label.h"

void LevelSelectorView::init() {
    addChild(platform::make<Backgrounder>(BACKGROUND_COLOR, VignetteMode::SUBTLE));
    auto caption = platform::make<platform::Label>(CAPTION, "largeLabel");
    addChild(caption);
    ImageUtils::position(caption, ImageUtils::CENTER);
}

#include "splash/view/SplashView.h"

#include "framework/utils/ImageUtils.h"
#include "platform/display/Quad.h"

void SplashView::init() {
    addChild(platform::make<platform::Quad>(ImageUtils::appWidth(), ImageUtils::appHeight(), 0xFFFEF3));
}

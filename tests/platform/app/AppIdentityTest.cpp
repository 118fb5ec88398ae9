#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/app/Runtime.h"
#include "platform/render/GLContext.h"
#include "platform/support/AppTestSupport.h"

using namespace platform;

// The data folder and the assets variable are held by the local store's and the asset manager's
// tests; the window's title is the record's one name seen nowhere else.
TEST(AppIdentity, TheWindowIsTitledFromTheRecord) {
    apptest::EnvironmentGuard guard;
    Runtime rt;
    ASSERT_TRUE(rt.init()) << rt.error();
    ASSERT_NE(rt.context(), nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(rt.context()->window()), "Brisolen");
}

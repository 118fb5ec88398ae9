/*
 * Clears a 64 x 32 context to opaque red and reads one pixel back, so creation, drawing and
 * reading are checked together.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "platform/render/GLContext.h"

TEST(GLContext, ClearsAndReadsBackHeadless) {
    std::string error;
    auto ctx = platform::GLContext::create({"test", 64, 32, 0, false, false}, &error);
    ASSERT_TRUE(ctx) << error;
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    auto px = ctx->readPixels(10, 10, 1, 1);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[3], 255);
}

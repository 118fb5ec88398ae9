/*
 * Opens GL contexts without a display and checks that drawing can be read back, that software
 * renderers are recognised by name, and that this recognition decides whether a request for
 * multisampling is granted. Plain GL calls follow each creation directly, as the new context is
 * already current.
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

TEST(GLContext, TellsSoftwareRenderersApart) {
    struct Case {
        const char* renderer;
        bool software;
    };
    // The Radeon name mentions LLVM too, so that word alone must not count as software. An empty
    // name counts as hardware.
    for (const Case& c :
         {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
          Case{"Google SwiftShader", true}, Case{"Mesa X11 Software Rasterizer", true},
          Case{"Mali-G78", false}, Case{"Adreno (TM) 640", false},
          Case{"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", false}, Case{"", false}}) {
        EXPECT_EQ(platform::GLContext::isSoftwareRenderer(c.renderer), c.software) << c.renderer;
    }
}

// The tests draw on llvmpipe: a request for samples gives none there, unless asked for anyway.
TEST(GLContext, MultisamplesOnlyWhereItIsCheap) {
    std::string error;
    platform::GLContext::Options options{"test", 64, 32, 4, false, false};
    auto ctx = platform::GLContext::create(options, &error);
    ASSERT_TRUE(ctx) << error;
    ASSERT_TRUE(ctx->softwareRenderer()) << ctx->renderer();
    EXPECT_EQ(ctx->samples(), 0);
    // Starts at a value GL would not report, so a query that writes nothing cannot pass for 0.
    GLint buffers = -1;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &buffers);
    EXPECT_EQ(buffers, 0);
    // Releases the first context before the second is made with the same size and sample request.
    ctx.reset();

    options.multisampleInSoftware = true;
    ctx = platform::GLContext::create(options, &error);
    ASSERT_TRUE(ctx) << error;
    EXPECT_GT(ctx->samples(), 0);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &buffers);
    EXPECT_EQ(buffers, 1);
}

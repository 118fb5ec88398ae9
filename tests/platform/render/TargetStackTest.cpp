#include <gtest/gtest.h>

#include "platform/render/TargetStack.h"

using namespace platform;

namespace {

TargetStack::Target targetOf(double width, double height, int pixelsWide, int pixelsHigh) {
    TargetStack::Target t;
    t.width = width;
    t.height = height;
    t.viewportWidth = pixelsWide;
    t.viewportHeight = pixelsHigh;
    return t;
}

void expectRect(const Rectangle* r, const Rectangle& expected) {
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->x, expected.x);
    EXPECT_DOUBLE_EQ(r->y, expected.y);
    EXPECT_DOUBLE_EQ(r->width, expected.width);
    EXPECT_DOUBLE_EQ(r->height, expected.height);
}

}  // namespace

// Clips are in the current target, through the current transform; nested
// ones intersect, and one outside its enclosing clip clips everything away.
TEST(TargetStackTest, ClipsLandInTheTargetAndIntersect) {
    TargetStack stack;
    stack.beginFrame(targetOf(100, 100, 100, 100));
    EXPECT_EQ(stack.clip(), nullptr);
    stack.mutableState().modelview = Matrix::translation(10, 20);
    stack.pushClip({0, 0, 50, 50});
    expectRect(stack.clip(), {10, 20, 50, 50});
    stack.pushClip({30, 30, 50, 50});
    expectRect(stack.clip(), {40, 50, 20, 20});
    stack.pushClip({200, 200, 5, 5});
    ASSERT_NE(stack.clip(), nullptr);
    EXPECT_TRUE(stack.clip()->isEmpty());
    EXPECT_GE(stack.clip()->width, 0);
    EXPECT_GE(stack.clip()->height, 0);
    EXPECT_TRUE(stack.popClip());
    EXPECT_TRUE(stack.popClip());
    expectRect(stack.clip(), {10, 20, 50, 50});
    EXPECT_TRUE(stack.popClip());
    EXPECT_FALSE(stack.popClip());
}

// A target entered starts afresh (one identity state, no clip) and gives the
// one under it back its states, clips and batch level as they were.
TEST(TargetStackTest, ATargetEnteredStartsAfreshAndGivesTheOneUnderItBack) {
    TargetStack stack;
    stack.beginFrame(targetOf(100, 100, 200, 200));
    stack.pushState();
    stack.mutableState().alpha = 0.5;
    stack.mutableState().modelview = Matrix::translation(5, 5);
    stack.pushClip({0, 0, 10, 10});
    stack.enter(targetOf(32, 32, 32, 32), 7);
    EXPECT_EQ(stack.depth(), 2u);
    EXPECT_DOUBLE_EQ(stack.state().alpha, 1);
    EXPECT_DOUBLE_EQ(stack.toTarget(3, 4).x, 3);
    EXPECT_EQ(stack.clip(), nullptr);
    stack.popState();
    EXPECT_DOUBLE_EQ(stack.state().alpha, 1) << "the first state stays";
    EXPECT_EQ(stack.leave(), 7u);
    EXPECT_EQ(stack.depth(), 1u);
    EXPECT_DOUBLE_EQ(stack.state().alpha, 0.5);
    expectRect(stack.clip(), {5, 5, 10, 10});
    stack.popState();
    EXPECT_DOUBLE_EQ(stack.state().alpha, 1);
}

// Outside a frame the binding then current goes under the first target, and
// leaving that target empties the stack down to it.
TEST(TargetStackTest, OutsideAFrameLeavingTheFirstTargetEmptiesTheStack) {
    TargetStack stack;
    EXPECT_TRUE(stack.empty());
    TargetStack::Target outer = targetOf(64, 64, 64, 64);
    outer.framebuffer = 3;
    outer.outsideFrame = true;
    stack.beginOutsideFrame(outer);
    stack.enter(targetOf(16, 16, 16, 16), 0);
    stack.enter(targetOf(8, 8, 8, 8), 1);
    EXPECT_EQ(stack.leave(), 1u);
    EXPECT_FALSE(stack.empty());
    EXPECT_EQ(stack.leave(), 0u);
    EXPECT_TRUE(stack.empty());
    EXPECT_EQ(stack.left().framebuffer, 3u);
    EXPECT_EQ(stack.clip(), nullptr);
}

// Pixels a unit spans: the shorter axis, through the target's pixels per point.
TEST(TargetStackTest, PixelsPerUnitTakesTheShorterAxisInTargetPixels) {
    TargetStack stack;
    EXPECT_EQ(stack.pixelsPerUnit(), 0) << "no target";
    stack.beginFrame(targetOf(100, 100, 200, 300));
    stack.mutableState().modelview = Matrix::scaling(3, 1);
    EXPECT_DOUBLE_EQ(stack.pixelsPerUnit(), 3);  // 3 x 2 across, 1 x 3 down
    stack.mutableState().in3D = true;
    EXPECT_EQ(stack.pixelsPerUnit(), 0) << "inside 3D content it varies";
}

#include <gtest/gtest.h>

#include <vector>

#include "platform/app/TouchProcessor.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

using namespace platform;

namespace {

struct Seen {
    std::string at;  // the listener's object
    TouchPhase phase;
    DisplayObject* target;
    double x, y, prevX, prevY;
};

// A stage of 200 x 100 with a sprite "panel" at (50, 20), holding a 40 x 40
// quad "box" at its (10, 10), and a 200 x 100 "glass" layer above everything.
struct TouchFixture : ::testing::Test {
    std::shared_ptr<Stage> stage = make<Stage>(200, 100);
    std::shared_ptr<Sprite> panel = make<Sprite>();
    std::shared_ptr<Quad> box = make<Quad>(40, 40);
    std::shared_ptr<Quad> glass = make<Quad>(200, 100);
    TouchProcessor touches{stage};
    std::vector<Seen> seen;

    void SetUp() override {
        panel->setPosition(50, 20);
        box->setPosition(10, 10);
        panel->addChild(box);
        stage->addChild(panel);
        stage->addChild(glass);
        glass->setTouchable(false);
        listen(stage, "stage");
        listen(panel, "panel");
        listen(box, "box");
    }
    void listen(const std::shared_ptr<DisplayObject>& o, std::string name) {
        o->addEventListener(EventType::TOUCH, [this, name](Event& e) {
            auto& te = static_cast<TouchEvent&>(e);
            ASSERT_EQ(te.touches().size(), 1u);
            const Touch& t = te.touches()[0];
            seen.push_back({name, t.phase, t.target.lock().get(), t.globalX, t.globalY, t.previousGlobalX,
                            t.previousGlobalY});
        });
    }
};

}  // namespace

TEST_F(TouchFixture, PressDragReleaseStayWithTheObjectFirstHit) {
    touches.pointerDown(65, 35);   // inside box, through the untouchable glass
    touches.pointerMove(150, 90);  // far off the box
    touches.pointerUp(190, 95);
    ASSERT_EQ(seen.size(), 9u);  // each phase bubbles box -> panel -> stage
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i * 3].at, "box");
        EXPECT_EQ(seen[i * 3 + 1].at, "panel");
        EXPECT_EQ(seen[i * 3 + 2].at, "stage");
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(seen[i * 3 + j].phase, phases[i]);
            EXPECT_EQ(seen[i * 3 + j].target, box.get());
        }
    }
    EXPECT_DOUBLE_EQ(seen[3].x, 150);
    EXPECT_DOUBLE_EQ(seen[3].prevX, 65);
    EXPECT_DOUBLE_EQ(seen[6].x, 190);
    EXPECT_DOUBLE_EQ(seen[6].prevY, 90);
    EXPECT_FALSE(touches.isPressed());
}

TEST_F(TouchFixture, HitTestingPicksTopmostTouchable) {
    // Outside every child the stage itself is hit.
    touches.pointerDown(5, 5);
    touches.pointerUp(5, 5);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].target, stage.get());

    // A touchable glass takes the touch from the box below it.
    seen.clear();
    glass->setTouchable(true);
    touches.pointerDown(65, 35);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].at, "stage");
    EXPECT_EQ(seen[0].target, glass.get());
    touches.pointerUp(65, 35);

    // An untouchable container hides its children from touches.
    seen.clear();
    glass->setTouchable(false);
    panel->setTouchable(false);
    touches.pointerDown(65, 35);
    EXPECT_EQ(seen.at(0).target, stage.get());
}

TEST_F(TouchFixture, LocationsInAnObjectsSpace) {
    Touch got;
    box->addEventListener(EventType::TOUCH, [&](Event& e) {
        auto& te = static_cast<TouchEvent&>(e);
        const Touch* t = te.getTouch(box.get(), TouchPhase::Began);
        ASSERT_NE(t, nullptr);
        got = *t;
        // getTouch finds the touch for any ancestor of the target, never for a sibling.
        EXPECT_NE(te.getTouch(panel.get()), nullptr);
        EXPECT_NE(te.getTouch(stage.get()), nullptr);
        EXPECT_EQ(te.getTouch(glass.get()), nullptr);
        EXPECT_EQ(te.getTouch(box.get(), TouchPhase::Moved), nullptr);
    });
    touches.pointerDown(65, 35);
    Point local = got.getLocation(box.get());
    EXPECT_DOUBLE_EQ(local.x, 5);
    EXPECT_DOUBLE_EQ(local.y, 5);
    Point global = got.getLocation(nullptr);
    EXPECT_DOUBLE_EQ(global.x, 65);
}

TEST_F(TouchFixture, HoverFollowsThePointerAndLeavesTheOldTarget) {
    touches.pointerMove(65, 35);  // over the box, nothing pressed
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].phase, TouchPhase::Hover);
    EXPECT_EQ(seen[0].target, box.get());
    seen.clear();
    touches.pointerMove(5, 5);  // off it: the box hears a hover that is not its own
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].at, "box");
    EXPECT_EQ(seen[0].target, stage.get());
    seen.clear();
    touches.pointerMove(65, 35);
    touches.pointerLeave();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().target, nullptr);
}

TEST_F(TouchFixture, TargetRemovedOrDisposedMidTouch) {
    touches.pointerDown(65, 35);
    seen.clear();
    // The box leaves the stage and its last owner drops it: the touch holds it only weakly.
    box->removeFromParent(true);
    box.reset();
    touches.pointerMove(70, 40);
    touches.pointerUp(70, 40);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(touches.isPressed());
    // The next press starts afresh.
    touches.pointerDown(5, 5);
    EXPECT_EQ(seen.at(0).target, stage.get());
}

TEST_F(TouchFixture, ListenerDisposingItsTargetDuringDispatch) {
    DisplayObject* doomed = panel.get();
    box->addEventListener(EventType::TOUCH, [doomed](Event&) { doomed->removeFromParent(true); });
    std::weak_ptr<Quad> weakBox = box;
    box.reset();
    panel.reset();
    touches.pointerDown(65, 35);
    EXPECT_TRUE(weakBox.expired());
    touches.pointerUp(65, 35);
}

/*
 * Drives a Button on a small stage through a TouchProcessor and checks its state, its bounds and
 * how many TRIGGERED events it sends. The fixture starts without a button, so a test calls build()
 * before it feeds pointer positions, in stage coordinates, to the processor. The listener added in
 * build() counts triggers in a member of the fixture, which the tests compare after the pointer
 * goes up.
 */
#include <gtest/gtest.h>

#include "platform/app/TouchProcessor.h"
#include "platform/display/Button.h"
#include "platform/display/Stage.h"

using namespace platform;

namespace {

TexturePtr solid(int w, int h) {
    // Four bytes a pixel, so 100 x 50 takes 20000 bytes. The cast comes first so that the product
    // is computed in size_t, not int.
    return Texture::fromPixels(std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 255), w, h);
}

// A 100 x 50 button at (20, 10) on a 200 x 100 stage.
struct ButtonFixture : ::testing::Test {
    std::shared_ptr<Stage> stage = make<Stage>(200, 100);
    TexturePtr up = solid(100, 50), down = solid(100, 50), over = solid(100, 50);
    std::shared_ptr<Button> button;
    TouchProcessor touches{stage};
    int triggered = 0;

    void build(TexturePtr downState, TexturePtr overState) {
        // A second call replaces the fixture's pointer, but the stage still holds the earlier
        // button until the caller removes it.
        button = platform::make<Button>(up, std::move(downState), std::move(overState));
        button->setPosition(20, 10);
        stage->addChild(button);
        button->addEventListener(EventType::TRIGGERED, [this](Event&) { ++triggered; });
    }
};

}  // namespace

TEST_F(ButtonFixture, TriggersOnlyWhenTheTouchEndsOnIt) {
    build(nullptr, nullptr);
    struct Case {
        const char* what;
        std::vector<Point> path;  // began, moves..., ended
        int triggers;
    };
    const Case cases[] = {
        {"tap", {{70, 35}, {70, 35}}, 1},
        {"drag within", {{25, 15}, {60, 30}, {115, 55}}, 1},
        {"drag off", {{70, 35}, {150, 80}, {150, 80}}, 0},
        {"off and back", {{70, 35}, {190, 90}, {40, 20}}, 1},
        {"released off without a move", {{70, 35}, {199, 99}}, 0},
        {"began elsewhere, ended on it", {{5, 5}, {70, 35}}, 0},
    };
    for (const Case& c : cases) {
        triggered = 0;
        touches.pointerDown(c.path.front().x, c.path.front().y);
        // Sends just the points between the first and the last. A path of two points gets no move,
        // so the release itself brings the new position.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) touches.pointerMove(c.path[i].x, c.path[i].y);
        touches.pointerUp(c.path.back().x, c.path.back().y);
        EXPECT_EQ(triggered, c.triggers) << c.what;
        EXPECT_EQ(button->state(), Button::State::Up) << c.what;
    }
}

TEST_F(ButtonFixture, PressedLookWithAndWithoutADownTexture) {
    build(nullptr, nullptr);
    touches.pointerDown(70, 35);
    EXPECT_EQ(button->state(), Button::State::Down);
    // Shrunk about its centre: its bounds stay centred on the same point.
    Rectangle b = button->getBounds(stage.get());
    EXPECT_NEAR(b.width, 90, 1e-9);
    EXPECT_NEAR(b.x + b.width / 2, 70, 1e-9);
    EXPECT_NEAR(b.y + b.height / 2, 35, 1e-9);
    // The button ends at x = 120 and y = 60, so this point is off it while the touch is still
    // held.
    touches.pointerMove(190, 95);
    EXPECT_EQ(button->state(), Button::State::Up);
    EXPECT_NEAR(button->getBounds(stage.get()).width, 100, 1e-9);
    touches.pointerUp(190, 95);

    // Takes the first button away, or it would stay on the stage at the same place as the next
    // one.
    stage->removeChildren(0, -1, true);
    build(down, over);
    touches.pointerDown(70, 35);
    EXPECT_EQ(button->state(), Button::State::Down);
    EXPECT_NEAR(button->getBounds(stage.get()).width, 100, 1e-9);  // its own down face, unscaled
    touches.pointerUp(70, 35);
}

TEST_F(ButtonFixture, HoverShowsTheOverStateUntilThePointerLeaves) {
    build(down, over);
    touches.pointerMove(70, 35);
    EXPECT_EQ(button->state(), Button::State::Over);
    touches.pointerMove(5, 5);
    EXPECT_EQ(button->state(), Button::State::Up);
    touches.pointerMove(70, 35);
    touches.pointerLeave();
    EXPECT_EQ(button->state(), Button::State::Up);
}

TEST_F(ButtonFixture, ATriggeredHandlerMayDisposeTheButton) {
    build(nullptr, nullptr);
    button->addEventListener(EventType::TRIGGERED, [this](Event&) {
        // Gives up the stage's share and then the fixture's while the button is still dispatching.
        // The weak pointer expires only if nothing keeps the button once the touch is over.
        button->removeFromParent(true);
        button.reset();
    });
    std::weak_ptr<Button> weak = button;
    int bubbled = 0;
    stage->addEventListener(EventType::TRIGGERED, [&](Event&) { ++bubbled; });
    touches.pointerDown(70, 35);
    touches.pointerUp(70, 35);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(bubbled, 1);  // "triggered" bubbles, gathered before the button went
    EXPECT_TRUE(weak.expired());
}

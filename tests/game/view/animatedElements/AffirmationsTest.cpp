#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/QuorvaleTheme.h"
#include "framework/utils/ImageUtils.h"
#include "game/model/progressionTracker/ProgressionTracker.h"
#include "game/model/progressionTracker/ProgressionTrackerEvent.h"
#include "game/model/vo/ProgressionTrackerVO.h"
#include "game/view/animatedElements/Affirmations.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/filters/ColorMatrixFilter.h"

namespace {

class AffirmationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedTheme = platform::Theme::current();
        platform::Theme::setCurrent(std::make_shared<QuorvaleTheme>());
        affirmations = platform::make<Affirmations>();
    }
    void TearDown() override {
        affirmations->dispose();
        platform::Theme::setCurrent(savedTheme);
    }

    static void advance(double seconds) {
        constexpr double FRAME = 1.0 / 60;
        while (seconds > 1e-9) {
            const double dt = std::min(FRAME, seconds);
            platform::Juggler::main().advanceTime(dt);
            seconds -= dt;
        }
    }

    // What one coherence announcement puts up: the text, with '!' for red, or
    // "" when nothing shows. Each is left to play out before the next comes.
    std::string announce(int level) {
        affirmations->setCoherence(level);
        const auto& label = affirmations->label();
        std::string shown;
        if (label->visible()) {
            shown = label->text();
            if (label->filter()) shown = "!" + shown;
        }
        advance(1.1);
        return shown;
    }

    std::shared_ptr<platform::Theme> savedTheme;
    std::shared_ptr<Affirmations> affirmations;
};

TEST_F(AffirmationsTest, LabelStartsHiddenAndTransparentInItsStyle) {
    const auto& label = affirmations->label();
    ASSERT_EQ(affirmations->numChildren(), 1);
    EXPECT_EQ(label->styleName(), "xxLargeLabelLightLightText");
    EXPECT_FALSE(label->visible());
    EXPECT_EQ(label->alpha(), 0);
    EXPECT_EQ(affirmations->coherenceLevel(), 0);
    EXPECT_EQ(affirmations->riseCount(), 0);
}

TEST_F(AffirmationsTest, CoherenceChangesShowTheirTexts) {
    struct Case {
        const char* name;
        std::vector<int> levels;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        // The start announcement of level 1 is the first rise.
        {"steady climb",
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {"", "+1 FLOW", "", "+1 FLOW", "", "+1 FLOW", "", "+1 FLOW", ""}},
        // Two drops from a count of 0: it takes four rises to earn the next one.
        {"two drops",
         {1, 2, 3, 4, 3, 2, 3, 4, 5, 6},
         {"", "+1 FLOW", "", "+1 FLOW", "!-1 FLOW :(", "!-1 FLOW :(", "", "", "", "+1 FLOW"}},
        // A drop after one rise leaves the count at 0: two more rises.
        {"drop after one rise", {1, 2, 3, 2, 3, 4}, {"", "+1 FLOW", "", "!-1 FLOW :(", "", "+1 FLOW"}},
        // The rise to 10 that also completes two rises shows only the top text;
        // leaving and coming back to 10 shows it again.
        {"reaching the top",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 10},
         {"", "+1 FLOW", "", "+1 FLOW", "", "+1 FLOW", "", "+1 FLOW", "", "Perfect Flow!", "!-1 FLOW :(",
          "Perfect Flow!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        affirmations->dispose();
        affirmations = platform::make<Affirmations>();
        std::vector<std::string> shown;
        for (int level : c.levels) shown.push_back(announce(level));
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(AffirmationsTest, PerfectFlowCutsOffTheFlowTextOfTheSameRise) {
    for (int level = 1; level <= 9; ++level) announce(level);
    ASSERT_EQ(affirmations->riseCount(), 1);
    affirmations->setCoherence(10);
    EXPECT_EQ(affirmations->label()->text(), "Perfect Flow!");
    EXPECT_EQ(affirmations->riseCount(), 0);
    // One animation only: the "+1 FLOW" one was killed, not left to run.
    EXPECT_EQ(platform::TweenKit::numTweens(), 1);
    EXPECT_DOUBLE_EQ(affirmations->label()->scaleX(), Affirmations::START_SCALE);
}

TEST_F(AffirmationsTest, TextGrowsWhileSinkingThenFadesUpToTheTopEdge) {
    affirmations->showAffirmation("+1 FLOW");
    const auto& label = affirmations->label();
    EXPECT_TRUE(label->visible());
    EXPECT_EQ(label->filter(), nullptr);
    EXPECT_DOUBLE_EQ(label->scaleX(), 0.25);
    EXPECT_DOUBLE_EQ(label->scaleY(), 0.25);
    EXPECT_EQ(label->alpha(), 0);
    // Pivot at the centre of the unscaled text, placed at "Center" of the stage:
    // the text's centre on the middle column, one text height above the middle row.
    const double h = 2 * label->pivotY();
    ASSERT_GT(h, 0);
    ASSERT_GT(label->pivotX(), 0);
    EXPECT_NEAR(label->x(), ImageUtils::appWidth() / 2.0, 1e-9);
    const double placedY = ImageUtils::appHeight() / 2.0 - h;
    EXPECT_NEAR(label->y(), placedY, 1e-9);

    // Quadratic ease-out: three quarters of the change at half time.
    advance(0.375);
    EXPECT_NEAR(label->scaleX(), 0.25 + 0.75 * 0.75, 1e-6);
    EXPECT_NEAR(label->alpha(), 0.75, 1e-6);
    EXPECT_NEAR(label->y(), placedY + 175 * 0.75, 1e-6);

    advance(0.375 + 1e-6);
    EXPECT_NEAR(label->alpha(), 1, 1e-6);
    EXPECT_NEAR(label->scaleX(), 1, 1e-6);
    EXPECT_NEAR(label->y(), placedY + 175, 1e-3);
    EXPECT_TRUE(label->visible());

    advance(0.125);
    EXPECT_GT(label->alpha(), 0);
    EXPECT_LT(label->alpha(), 0.5);
    EXPECT_LT(label->y(), placedY + 175);
    EXPECT_TRUE(label->visible());

    advance(0.125 + 1e-3);
    EXPECT_NEAR(label->alpha(), 0, 1e-6);
    EXPECT_NEAR(label->y(), 0, 1e-6);
    EXPECT_FALSE(label->visible());
    EXPECT_NEAR(label->scaleX(), 1, 1e-6);
}

TEST_F(AffirmationsTest, RedForADropAndPlainAgainForTheNextPraise) {
    affirmations->showAffirmation("-1 FLOW :(", false);
    auto filter = std::dynamic_pointer_cast<platform::ColorMatrixFilter>(affirmations->label()->filter());
    ASSERT_NE(filter, nullptr);
    // A full red tint: white text comes out pure red.
    std::uint8_t white[4] = {255, 255, 255, 255};
    filter->applyToPremultipliedRGBA(white, 1);
    EXPECT_EQ(white[0], 255);
    EXPECT_EQ(white[1], 0);
    EXPECT_EQ(white[2], 0);

    affirmations->showAffirmation("+1 FLOW");
    EXPECT_EQ(affirmations->label()->filter(), nullptr);
}

TEST_F(AffirmationsTest, NewTextMidwayRestartsFromTheReset) {
    affirmations->showAffirmation("+1 FLOW");
    advance(0.9);
    affirmations->showAffirmation("Perfect Flow!");
    const auto& label = affirmations->label();
    EXPECT_EQ(label->text(), "Perfect Flow!");
    EXPECT_EQ(label->alpha(), 0);
    EXPECT_DOUBLE_EQ(label->scaleX(), 0.25);
    EXPECT_NEAR(label->x(), ImageUtils::appWidth() / 2.0, 1e-9);
    EXPECT_EQ(platform::TweenKit::numTweens(), 1);
    advance(1.001);
    EXPECT_FALSE(label->visible());
}

TEST_F(AffirmationsTest, DisposedMidAnimationCallsNothingBack) {
    affirmations->showAffirmation("+1 FLOW");
    advance(0.3);
    affirmations->dispose();
    affirmations.reset();
    advance(1.5);
    EXPECT_EQ(platform::TweenKit::numTweens(), 0);
    affirmations = platform::make<Affirmations>();
}

// Driven by the real progression tracker's announcements, as the game wires it.
TEST_F(AffirmationsTest, FollowsTheTrackersCoherenceAnnouncements) {
    auto tracker = std::make_shared<ProgressionTracker>(120);
    std::vector<std::string> shown;
    tracker->addEventListener("update", [&](platform::Event& e) {
        auto vo = e.dataAs<ProgressionTrackerVO>();
        if (vo->progressType != ProgressionTrackerEvent::COHERENCE_LEVEL_CHANGE) return;
        affirmations->setCoherence(vo->coherenceLevel);
        const auto& label = affirmations->label();
        shown.push_back(label->visible() ? (label->filter() ? "!" : "") + label->text() : "");
    });
    auto block = [&](double accuracySeconds) {
        for (int i = 0; i < ProgressionTracker::COHERENCE_LEVELS_THRESH; ++i)
            tracker->response(true, accuracySeconds);
        advance(1.1);
    };
    tracker->start();
    block(0);    // 2
    block(1.0);  // back to 1
    for (int level = 2; level <= 10; ++level) block(0);
    EXPECT_EQ(shown, (std::vector<std::string>{"", "+1 FLOW", "!-1 FLOW :(", "", "", "+1 FLOW", "", "+1 FLOW",
                                               "", "+1 FLOW", "", "Perfect Flow!"}));
}

}  // namespace

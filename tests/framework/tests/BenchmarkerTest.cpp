#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/tests/Benchmarker.h"
#include "framework/tests/BenchmarkerVO.h"
#include "framework/ui/Backgrounder.h"
#include "platform/app/Environment.h"
#include "platform/app/NativeStage.h"
#include "platform/app/Runtime.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/support/AppTestSupport.h"

namespace {

// A benchmark on a stage of its own, driven by scripted frame times.
class BenchmarkerTest : public ::testing::Test {
protected:
    void SetUp() override { useStage(512, 384); }

    void useStage(double w, double h) {
        auto& env = platform::Environment::current();
        env.frameRate = 60;
        env.contentScaleFactor = 2;
        stage = platform::make<platform::Stage>(w, h);
        env.stage = stage;
    }

    std::shared_ptr<Benchmarker> start(int numRegressions = 3) {
        auto b = platform::make<Benchmarker>(numRegressions);
        stage->addChild(b);
        stage->addEventListener("complete", [this](platform::Event& e) {
            ++completions;
            if (auto vo = e.dataAs<BenchmarkerVO>()) reported = vo->avgTotalDisplayObjects;
        });
        b->test();
        return b;
    }

    // One measurement: five frames whose times add up to 5 / fps.
    void measure(double fps) {
        stage->advanceTime(5 / fps);
        for (int i = 0; i < 4; ++i) stage->advanceTime(0);
    }
    // Smooth measurements until the count reaches `count`, then one drop.
    void dropAt(const std::shared_ptr<Benchmarker>& b, int count) {
        while (b->imageCount() < count) measure(60);
        ASSERT_EQ(b->imageCount(), count);
        measure(30);
    }

    apptest::EnvironmentGuard guard;
    std::shared_ptr<platform::Stage> stage;
    int completions = 0;
    int reported = -1;
};

platform::Point imagePosition(const std::shared_ptr<Benchmarker>& b, int index) {
    auto child = b->imageContainer()->getChildAt(index);
    return {child->x(), child->y()};
}

TEST_F(BenchmarkerTest, GridIsCentredAndFilledRowByRowThenStackedFromTheTopLeft) {
    auto b = start();
    EXPECT_EQ(b->columns(), 34);
    EXPECT_EQ(b->rows(), 25);
    EXPECT_EQ(b->startX(), 1);
    EXPECT_EQ(b->startY(), 4);
    EXPECT_EQ(b->lowestFrameRateThreshold(), 55);

    // Four frames say nothing; the fifth judges and adds a block.
    for (int i = 0; i < 4; ++i) stage->advanceTime(1.0 / 60);
    EXPECT_EQ(b->imageCount(), 0);
    stage->advanceTime(1.0 / 60);
    EXPECT_EQ(b->imageCount(), 50);
    EXPECT_EQ(imagePosition(b, 0).x, 1);
    EXPECT_EQ(imagePosition(b, 0).y, 4);
    EXPECT_EQ(imagePosition(b, 33).x, 1 + 33 * 15);  // the end of the first row
    EXPECT_EQ(imagePosition(b, 34).y, 4 + 15);       // the second row starts at column 0
    EXPECT_EQ(imagePosition(b, 49).x, 1 + 15 * 15);

    while (b->imageCount() < 850) measure(60);
    EXPECT_EQ(imagePosition(b, 849).x, 1 + 33 * 15);
    EXPECT_EQ(imagePosition(b, 849).y, 4 + 24 * 15);
    while (b->imageCount() < 851) measure(60);
    EXPECT_EQ(imagePosition(b, 850).x, 1);
    EXPECT_EQ(imagePosition(b, 850).y, 4);
    EXPECT_EQ(b->imageCount(), 900);
}

// Below 150 images every measurement adds a block, however slow; from 150 on,
// exactly the threshold (55 fps) is a drop and anything above it is not.
TEST_F(BenchmarkerTest, JudgesOnlyFromOneHundredFiftyImagesAndTheThresholdIsADrop) {
    auto b = start();
    for (int i = 0; i < 3; ++i) measure(10);
    EXPECT_EQ(b->imageCount(), 150);
    EXPECT_EQ(b->regressionCount(), 0);
    measure(55.5);
    EXPECT_EQ(b->imageCount(), 200);
    EXPECT_EQ(b->regressionCount(), 0);
    measure(55);
    EXPECT_EQ(b->regressionCount(), 1);
    EXPECT_EQ(b->regressions(), std::vector<int>{200});
    // The grid starts again from empty.
    EXPECT_EQ(b->imageCount(), 0);
    EXPECT_EQ(b->imageContainer()->numChildren(), 0);
    measure(60);
    EXPECT_EQ(imagePosition(b, 0).x, 1);
    EXPECT_EQ(imagePosition(b, 0).y, 4);
}

TEST_F(BenchmarkerTest, ThirdDropReportsTheTruncatedAverageOfTheFirstTwoOnce) {
    struct Case {
        double stageW, stageH;
        int first, second, average;
    };
    // 21 x 37 cells on the second stage: a full grid stops a block at 777.
    const std::vector<Case> cases = {{512, 384, 600, 650, 625}, {315, 555, 777, 800, 788}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.average);
        useStage(c.stageW, c.stageH);
        completions = 0;
        reported = -1;
        auto b = start();
        EXPECT_TRUE(b->screen()->visible());
        dropAt(b, c.first);
        dropAt(b, c.second);
        EXPECT_EQ(completions, 0);

        testing::internal::CaptureStderr();
        dropAt(b, 300);
        std::string log = testing::internal::GetCapturedStderr();

        EXPECT_EQ(completions, 1);
        EXPECT_EQ(reported, c.average);
        EXPECT_EQ(b->regressions(), (std::vector<int>{c.first, c.second}));
        EXPECT_NE(log.find("** Benchmarker Report **\nAverage num display objects rendered: " +
                           std::to_string(c.average) + "\nTest duration: "),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find(" seconds\n"), std::string::npos);
        // Done: the cover goes, the images stay, and frames change nothing.
        EXPECT_FALSE(b->screen()->visible());
        EXPECT_EQ(b->imageCount(), 300);
        for (int i = 0; i < 20; ++i) measure(10);
        EXPECT_EQ(b->imageCount(), 300);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(BenchmarkerTest, ASingleAllowedDropReportsZeroInsteadOfDividingByNothing) {
    auto b = start(1);
    testing::internal::CaptureStderr();
    dropAt(b, 150);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(reported, 0);
}

TEST_F(BenchmarkerTest, DiscIsThirtyPixelsAtTheContentScaleUnderACoverThatTakesNoTouches) {
    auto b = platform::make<Benchmarker>();
    const auto& disc = b->testTexture();
    ASSERT_TRUE(disc);
    EXPECT_EQ(disc->width(), 15);  // points at factor 2: neighbouring discs touch
    EXPECT_EQ(disc->scale(), 2);
    EXPECT_EQ(b->message(), "Calibrating...");
    // Bottom to top: the images, the cover, the caption.
    EXPECT_EQ(b->getChildIndex(b->imageContainer().get()), 0);
    EXPECT_EQ(b->getChildIndex(b->screen().get()), 1);
    EXPECT_EQ(b->getChildIndex(b->testingText().get()), 2);
    EXPECT_FALSE(b->screen()->visible());
    EXPECT_FALSE(b->screen()->touchable());
    EXPECT_DOUBLE_EQ(b->screen()->alpha(), 0.95);
    auto* cover = dynamic_cast<Backgrounder*>(b->screen().get());
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->bgColor(), 0x1E1E27u);
    EXPECT_FALSE(b->testingText()->visible());
    EXPECT_FALSE(b->testingText()->touchable());
    EXPECT_EQ(b->testingText()->text(), "Calibrating...");
    // Nothing is measured before test().
    stage->addChild(b);
    for (int i = 0; i < 10; ++i) stage->advanceTime(1.0 / 60);
    EXPECT_EQ(b->imageCount(), 0);
}

// Scripted runs report 1/60 s for every frame; a device whose frames really take 25 ms must
// still drop, and a fixed step that is really fast must not. The frames' real durations come
// from a clock the test moves, so a busy machine changes nothing.
TEST_F(BenchmarkerTest, UnderTheFixedStepItMeasuresWhatTheFramesReallyTook) {
    for (bool slow : {true, false}) {
        SCOPED_TRACE(slow ? "slow frames" : "fast frames");
        platform::RuntimeOptions options;
        options.frames = 1000000;
        platform::Runtime runtime(options);
        ASSERT_TRUE(runtime.frameDriver().fixedStep());
        runtime.setStageSize(512, 384);
        platform::Environment::current().stage = runtime.stage();
        stage = runtime.stage();
        completions = 0;
        double now = 100;
        runtime.setRealClock([&now] { return now; });
        auto b = start();
        int hook = platform::FrameHooks::add([&now, slow](double) { now += slow ? 0.025 : 0.001; });
        testing::internal::CaptureStderr();
        for (int frame = 0; frame < 75 && completions == 0; ++frame) runtime.step();
        testing::internal::GetCapturedStderr();
        platform::FrameHooks::remove(hook);
        if (slow) {
            EXPECT_EQ(completions, 1);
            EXPECT_EQ(reported, 150);
        } else {
            EXPECT_EQ(completions, 0);
            EXPECT_EQ(b->regressionCount(), 0);
            EXPECT_GT(b->imageCount(), 150);
        }
        b->removeFromParent(true);
    }
}

}  // namespace

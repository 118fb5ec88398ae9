/*
 * Pins down where ImageUtils places objects and which numbers it derives from the current stage.
 * The fixture installs a 512 x 384 stage before each test, and a test that needs another size
 * calls useStage again before it measures. Positions are then compared with values worked out by
 * hand, against the stage or against a box passed in. The environment is shared state, so it is
 * put back after each test.
 */
#include <gtest/gtest.h>

#include "framework/utils/ImageUtils.h"
#include "platform/app/Environment.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

namespace {

// Puts a stage of the given logical size into the environment for one test.
class StageFixture : public testing::Test {
protected:
    // Leaving out contentScale sets the factor back to 1, even after an earlier call in the same
    // test chose another.
    void useStage(double w, double h, double contentScale = 1) {
        stage_ = platform::make<platform::Stage>(w, h);
        platform::Environment::current().stage = stage_;
        platform::Environment::current().contentScaleFactor = contentScale;
    }
    void SetUp() override { useStage(512, 384); }
    void TearDown() override { platform::Environment::current() = saved_; }

    // Copied while the fixture is constructed, before SetUp runs, so it still holds the
    // environment from before the test stage.
    platform::Environment saved_ = platform::Environment::current();
    std::shared_ptr<platform::Stage> stage_;
};

// A control that only knows its size after its layout pass.
class LazyControl : public platform::Quad {
public:
    LazyControl() : Quad(1, 1) { invalidateLayout(); }
    int validations = 0;

protected:
    void layout() override {
        ++validations;
        setWidth(100);
        setHeight(50);
    }
};

using ImageUtilsTest = StageFixture;

}  // namespace

TEST_F(ImageUtilsTest, CenterOnTheStage) {
    auto obj = platform::make<platform::Quad>(100, 50);
    ImageUtils::position(obj);
    // (512 - 100) / 2 = 206 and (384 - 50) / 2 = 167.
    EXPECT_DOUBLE_EQ(obj->x(), 206);
    EXPECT_DOUBLE_EQ(obj->y(), 167);
    // A centred pivot lands the centre on the middle horizontally but one height
    // above the middle vertically.
    obj->setPivotX(50);
    obj->setPivotY(25);
    ImageUtils::position(obj, "Center");
    EXPECT_DOUBLE_EQ(obj->x(), 256);
    // From the unpivoted 206 and 167, x gains the pivot (206 + 50) while y loses it (167 - 25).
    EXPECT_DOUBLE_EQ(obj->y(), 142);
}

TEST_F(ImageUtilsTest, EveryAlignmentInAParentBox) {
    auto box = platform::make<platform::Quad>(400, 300);
    box->setPosition(1000, 1000);  // the box's own position is not added
    struct Case {
        const char* justify;
        double x, y;
    };
    // 100 x 50 object, pivot (10, 5), padding 10 unscaled.
    const Case cases[] = {
        {"TopLeft", 10, 10},       {"TopCenter", 160, 10},    {"TopRight", 300, 10},
        {"RightCenter", 300, 110}, {"BottomRight", 300, 235}, {"BottomCenter", 160, 235},
        {"BottomLeft", 10, 235},   {"LeftCenter", 10, 120},   {"Center", 160, 120},
        {"Middle", -7, -3},        {"center", -7, -3},        {"", -7, -3},
    };
    for (const Case& c : cases) {
        auto obj = platform::make<platform::Quad>(100, 50);
        obj->setPivotX(10);
        obj->setPivotY(5);
        // No alignment in the table yields this position, so finding it afterwards proves that
        // "Middle" and "center" moved nothing; names are case-sensitive.
        obj->setPosition(-7, -3);
        ImageUtils::position(obj, c.justify, 10, box.get(), false);
        EXPECT_DOUBLE_EQ(obj->x(), c.x) << c.justify;
        EXPECT_DOUBLE_EQ(obj->y(), c.y) << c.justify;
    }
}

TEST_F(ImageUtilsTest, PaddingFollowsTheMultiResolutionScale) {
    useStage(568, 320);
    // The smaller ratio wins: 320 / 384 is about 0.83, 568 / 512 about 1.11. Padding 12 therefore
    // shrinks to 10.
    EXPECT_DOUBLE_EQ(ImageUtils::multiResolutionScaleFactor(), 320.0 / 384.0);
    auto obj = platform::make<platform::Quad>(100, 50);
    ImageUtils::position(obj, ImageUtils::TOP_RIGHT, 12);
    EXPECT_DOUBLE_EQ(obj->x(), 568 - 100 - 10);
    EXPECT_DOUBLE_EQ(obj->y(), 10);
    ImageUtils::position(obj, ImageUtils::TOP_RIGHT, 12, nullptr, false);
    EXPECT_DOUBLE_EQ(obj->y(), 12);
}

TEST_F(ImageUtilsTest, ControlsAreValidatedBeforeTheyAreMeasured) {
    auto control = platform::make<LazyControl>();
    ImageUtils::position(control);
    EXPECT_EQ(control->validations, 1);
    // Measured at its initial 1 x 1, the control would land at 255.5 instead.
    EXPECT_DOUBLE_EQ(control->x(), 206);
    EXPECT_DOUBLE_EQ(control->y(), 167);
}

TEST_F(ImageUtilsTest, StageMetrics) {
    useStage(513, 385.7, 2.5);
    EXPECT_EQ(ImageUtils::appWidth(), 513);
    EXPECT_EQ(ImageUtils::appHeight(), 385);
    // Halves are whole too: 513 / 2 gives 256, 385 / 2 gives 192.
    EXPECT_EQ(ImageUtils::centerStageX(), 256);
    EXPECT_EQ(ImageUtils::centerStageY(), 192);
    EXPECT_EQ(ImageUtils::scaleFactor(), 2);
    EXPECT_DOUBLE_EQ(ImageUtils::multiResolutionScaleFactor(), 513.0 / 512.0);
    // The stage size is taken as whole points.
    useStage(512.9, 400);
    EXPECT_DOUBLE_EQ(ImageUtils::multiResolutionScaleFactor(), 1);
    useStage(1024, 768);
    EXPECT_DOUBLE_EQ(ImageUtils::multiResolutionScaleFactor(), 2);
    // The arguments replace the 512 x 384 base: 1024 / 256 = 4, 768 / 384 = 2, and the smaller is
    // taken.
    EXPECT_DOUBLE_EQ(ImageUtils::multiResolutionScaleFactor(256, 384), 2);
}

TEST_F(ImageUtilsTest, CenterRegistrationPointUsesTheScaledSize) {
    auto obj = platform::make<platform::Quad>(100, 50);
    obj->setScale(2);
    ImageUtils::centerRegistrationPoint(obj);
    // Half of the scaled 200 x 100; the unscaled size would give 50 and 25.
    EXPECT_DOUBLE_EQ(obj->pivotX(), 100);
    EXPECT_DOUBLE_EQ(obj->pivotY(), 50);
}

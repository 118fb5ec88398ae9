/*
 * Checks how the mode given to a ColorInverter recolours what lies beneath its plane, first as
 * properties and then as pixels. The property test replays a list of modes on a new inverter per
 * case and compares the plane's visibility, alpha, blend mode and colour with a table. The pixel
 * test keeps one inverter over a coloured quad and reads the centre pixel after each mode change.
 * Both run at a content scale factor of 1, which the fixture sets and puts back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/view/animatedElements/ColorInverter.h"
#include "platform/app/Environment.h"
#include "platform/display/Quad.h"
#include "platform/support/GLTestSupport.h"
#include "support/Snapshot.h"

namespace {

// Opens up the plane.
class TestColorInverter : public ColorInverter {
public:
    Backgrounder& plane() const { return *_plane; }
};

class ColorInverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment is global, so the old factor is kept for TearDown; otherwise later tests
        // in the process would inherit 1.
        saved_ = platform::Environment::current().contentScaleFactor;
        platform::Environment::current().contentScaleFactor = 1;
    }
    void TearDown() override { platform::Environment::current().contentScaleFactor = saved_; }

private:
    double saved_ = 1;
};

struct Look {
    bool visible;
    double alpha;
    platform::BlendMode blend;
    std::uint32_t color;
};

void expectLook(const TestColorInverter& inverter, const Look& look) {
    EXPECT_EQ(inverter.plane().visible(), look.visible);
    EXPECT_DOUBLE_EQ(inverter.plane().alpha(), look.alpha);
    EXPECT_EQ(inverter.plane().blendMode(), look.blend);
    EXPECT_EQ(inverter.plane().bgColor(), look.color);
}

}  // namespace

TEST_F(ColorInverterTest, ModesSetThePlanesLook) {
    using platform::BlendMode;
    // A new plane's look, which the empty mode list must leave as it is.
    const Look hidden{false, 0, BlendMode::Auto, 0xFFFFFF};
    EXPECT_EQ(ColorInverter::BLACK_MULTIPLY, 0x000000u);
    EXPECT_EQ(ColorInverter::ORANGE_ADD, 0x833627u);
    EXPECT_EQ(ColorInverter::DEEP_BLUE_MULTIPLY, 0x003340u);
    struct Case {
        const char* name;
        std::vector<int> modes;
        Look look;
    };
    // The modes are a case's whole history: {2, 7} ends as orange because 7 changes nothing, while
    // -2 on a new plane makes it visible but leaves alpha at 0.
    const Case cases[] = {
        {"nothing set yet", {}, hidden},
        {"black", {1}, {true, 1, BlendMode::Multiply, 0x000000}},
        {"orange", {2}, {true, 1, BlendMode::Add, 0x833627}},
        {"deep blue", {3}, {true, 1, BlendMode::Multiply, 0x003340}},
        {"black then off keeps the blend but hides the plane",
         {1, 0},
         {false, 0, BlendMode::Multiply, 0x000000}},
        {"an unknown mode after orange keeps orange", {2, 7}, {true, 1, BlendMode::Add, 0x833627}},
        {"an unknown mode first shows a plane still at alpha 0", {-2}, {true, 0, BlendMode::Auto, 0xFFFFFF}},
        {"the same mode twice", {3, 3}, {true, 1, BlendMode::Multiply, 0x003340}},
        {"off, then deep blue", {0, 3}, {true, 1, BlendMode::Multiply, 0x003340}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto inverter = platform::make<TestColorInverter>();
        for (int mode : c.modes) inverter->changeMode(mode);
        expectLook(*inverter, c.look);
    }
}

// The plane over a backdrop, as the game view draws them: only the backdrop is recoloured.
TEST_F(ColorInverterTest, ThePlaneRecoloursTheBackdropBeneathIt) {
    ASSERT_NE(gltest::context(), nullptr);
    auto scene = platform::make<platform::Sprite>();
    scene->addChild(platform::make<platform::Quad>(512, 384, 0x406080));
    auto inverter = platform::make<TestColorInverter>();
    scene->addChild(inverter);
    auto draw = [&] { return testsupport::snapshot(*scene, {512, 384}).at(256, 192); };
    struct Case {
        const char* name;
        int mode;
        gltest::Rgba expected;
    };
    // Order matters, since the inverter carries over: mode 9 expects orange only because 2 came
    // just before. Adding orange gives 195, 150, 167, so no channel clamps; multiplying by deep
    // blue gives 0, 19, 32 in integer division.
    const Case cases[] = {
        {"no mode yet", -1, {0x40, 0x60, 0x80, 255}},
        {"black multiply", 1, {0, 0, 0, 255}},
        {"off again", 0, {0x40, 0x60, 0x80, 255}},
        {"orange added", 2, {0x40 + 0x83, 0x60 + 0x36, 0x80 + 0x27, 255}},
        {"an unknown mode keeps orange", 9, {0x40 + 0x83, 0x60 + 0x36, 0x80 + 0x27, 255}},
        {"deep blue multiply", 3, {0, 0x60 * 0x33 / 255, 0x80 * 0x40 / 255, 255}},
        {"deep blue again", 3, {0, 0x60 * 0x33 / 255, 0x80 * 0x40 / 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        inverter->changeMode(c.mode);
        EXPECT_TRUE(gltest::near(draw(), c.expected));
    }
    inverter->dispose();
}

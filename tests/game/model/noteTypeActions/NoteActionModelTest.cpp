/*
 * Checks the records a NoteActionModel builds for each note type, asked for in three ways:
 * evaluateTemp takes the upgrade level as an argument, evaluate reads it from the stored player
 * record, and createEnvironments lists the weather of a game level. The fixture joins a garden, a
 * model made on that garden and a listener that collects what the model dispatches. The tests then
 * compare the returned records with tables, the collected ones with the calls made, and the
 * flowers' lifecycles with the order of those calls.
 */
#include <gtest/gtest.h>

#include <map>

#include "game/model/GameModelConsts.h"
#include "game/model/ModelTestSupport.h"
#include "game/model/gardenModel/GardenModel.h"
#include "game/model/noteTypeActions/GrowVO.h"
#include "game/model/noteTypeActions/MoonVO.h"
#include "game/model/noteTypeActions/NoteActionModel.h"
#include "game/model/noteTypeActions/RainVO.h"
#include "game/model/noteTypeActions/SeedVO.h"
#include "game/model/noteTypeActions/StormVO.h"
#include "game/model/noteTypeActions/SunVO.h"
#include "platform/storage/StoredClassRegistry.h"

using modeltest::StageScope;

namespace {

class NoteActionModelTest : public StoreSandbox {
protected:
    // The expected positions below follow from this size: 256 is half the width, 192 half the
    // height, and the sun's radius is a fraction of 384.
    StageScope scope{512, 384};
    std::shared_ptr<GardenModel> garden;
    std::shared_ptr<NoteActionModel> model;
    // Records carried by the model's "update" events, in order of dispatch. Tests read its size to
    // tell evaluate, which dispatches, from the calls that must stay silent.
    std::vector<std::shared_ptr<NoteActionVO>> sent;

    void SetUp() override {
        // Made after the sandbox, so they read this test's player record.
        StoreSandbox::SetUp();
        // The garden comes first because the model is constructed with it; flowers made later
        // through this garden are the ones whose lifecycles the model fills.
        garden = std::make_shared<GardenModel>(scope.stage, 512);
        model = std::make_shared<NoteActionModel>(garden);
        model->addEventListener("update",
                                [this](platform::Event& e) { sent.push_back(e.dataAs<NoteActionVO>()); });
    }
};

TEST_F(NoteActionModelTest, SunRecordsPerUpgradeLevel) {
    struct Row {
        int particles, beams, color0, thickness, lineColor;
        double divisor, vignette;
    };
    // One row per upgrade level, level 1 first, hence the index level - 1. The first colour
    // changes at level 3, the line colour only at level 5.
    const Row rows[] = {{10, 16, 0xEEBF1B, 1, 0xCDA768, 2.3, 0.35},
                        {20, 24, 0xEEBF1B, 2, 0xCDA768, 2.2, 0.4},
                        {30, 36, 0xDC0001, 3, 0xCDA768, 2.1, 0.45},
                        {50, 48, 0xDC0001, 4, 0xCDA768, 1.8, 0.5},
                        {100, 64, 0xDC0001, 8, 0xE4DEC0, 1.5, 1}};
    for (int level = 1; level <= 5; ++level) {
        const Row& row = rows[level - 1];
        auto sun = std::dynamic_pointer_cast<SunVO>(model->evaluateTemp("sun", level));
        ASSERT_TRUE(sun) << level;
        EXPECT_EQ(sun->type, "");  // a temporary record is not sent and stays untyped
        EXPECT_EQ(sun->powerUpLevel, level);
        EXPECT_EQ(sun->psMaxNumParticles, row.particles);
        // The cast drops the fraction: at level 1, 384 / 2.3 is about 166.96, so the radius is
        // 166, startX is 256 - 166 = 90 and startY is 384 + 166 = 550. At level 5 the radius is
        // 256, which puts startX at 0.
        EXPECT_EQ(sun->radius, static_cast<int>(384 / row.divisor));
        EXPECT_EQ(sun->numBeams, row.beams);
        EXPECT_EQ(sun->colorsArray, (std::vector<int>{row.color0, 0xCDA768}));
        EXPECT_DOUBLE_EQ(sun->vignetteAlpha, row.vignette);
        EXPECT_EQ(sun->lineThickness, row.thickness);
        EXPECT_EQ(sun->lineColor, row.lineColor);
        EXPECT_EQ(sun->startX, static_cast<int>(256 - sun->radius / 1.0));
        EXPECT_EQ(sun->startY, 384 + sun->radius);
        EXPECT_EQ(sun->endX, 256);
        EXPECT_EQ(sun->endY, 192);
        EXPECT_EQ(sun->pexParticleClass, "sunSparks");
        EXPECT_EQ(sun->pexParticleClass2, "ringBlast");
    }
    // Five evaluateTemp calls have run by now and none may have reached the listener.
    EXPECT_TRUE(sent.empty());
}

TEST_F(NoteActionModelTest, RainMoonAndStormRecordsPerLevel) {
    // Indexed by level - 1 like the arrays after it; the same numbers serve as the cloud count and
    // as the drops per second.
    const int clouds[] = {4, 6, 8, 12, 15};
    const double scales[] = {1, 1.2, 1.5, 2, 3};
    const double vignettes[] = {0.4, 0.45, 0.5, 0.65, 0.8};
    const double moonIn[] = {1, 1, 1.25, 1.5, 2};
    for (int level = 1; level <= 5; ++level) {
        auto rain = std::dynamic_pointer_cast<RainVO>(model->evaluateTemp("rain", level));
        ASSERT_TRUE(rain);
        EXPECT_EQ(rain->numClouds, clouds[level - 1]);
        EXPECT_EQ(rain->rainDropsPerSec, clouds[level - 1]);
        EXPECT_DOUBLE_EQ(rain->cloudScaleMultiplier, scales[level - 1]);
        EXPECT_DOUBLE_EQ(rain->vignetteAlpha, vignettes[level - 1]);
        EXPECT_DOUBLE_EQ(rain->tweenTimeIn, 2);
        auto moon = std::dynamic_pointer_cast<MoonVO>(model->evaluateTemp("moon", level));
        ASSERT_TRUE(moon);
        EXPECT_DOUBLE_EQ(moon->tweenTimeIn, moonIn[level - 1]);
        EXPECT_DOUBLE_EQ(moon->vignetteAlpha, 1);
        EXPECT_EQ(moon->pexParticleClass, "stars");
    }
    // Outside 1 to 5 (and a storm outside 1) only the note type is set.
    for (const char* type : {"sun", "rain", "moon"}) {
        // The nearest levels on either side of the valid range. The call must still return a
        // record, as it is dereferenced without a null check.
        for (int level : {0, 6}) {
            auto vo = model->evaluateTemp(type, level);
            EXPECT_EQ(vo->noteType, type);
            EXPECT_EQ(vo->flowerBendAmount, 0.1);
        }
    }
    // The record is still a StormVO, but its level stays 0 because 2 is not a level a storm has.
    EXPECT_EQ(std::dynamic_pointer_cast<StormVO>(model->evaluateTemp("storm", 2))->powerUpLevel, 0);
    EXPECT_EQ(std::dynamic_pointer_cast<SunVO>(model->evaluateTemp("sun", 6))->psMaxNumParticles, 0);

    // In play the storm is always level 1, whatever was bought.
    modeltest::setUpgrades({{"Sun", 5}, {"Rain", 5}, {"Moon", 5}});
    auto storm = std::dynamic_pointer_cast<StormVO>(model->evaluate("storm"));
    ASSERT_TRUE(storm);
    EXPECT_EQ(storm->powerUpLevel, 1);
    EXPECT_DOUBLE_EQ(storm->tweenTimeIn, 0.75);
    EXPECT_EQ(storm->pexStormParticleClass, "northernLights2");
}

TEST_F(NoteActionModelTest, EvaluateUsesStoredLevelsAndFillsLifecyclesOfEveryFlower) {
    // Generated before the first evaluate call, so that these flowers receive every record from
    // the sun onward.
    auto flowers = garden->generateFlowerVOVect(2);
    // Only the sun is stored, so it must match the third row of the sun table (30 particles, 36
    // beams), while rain falls back to 4 clouds.
    modeltest::setUpgrades({{"Sun", 3}});

    auto sun = std::dynamic_pointer_cast<SunVO>(model->evaluate("sun"));
    ASSERT_TRUE(sun);
    // The mark of a record that was dispatched; those from evaluateTemp keep an empty type.
    EXPECT_EQ(sun->type, "action");
    EXPECT_EQ(sun->psMaxNumParticles, 30);
    EXPECT_EQ(sun->numBeams, 36);
    EXPECT_EQ(sun->colorsArray, (std::vector<int>{0xDC0001, 0xCDA768}));
    auto rain = std::dynamic_pointer_cast<RainVO>(model->evaluate("rain"));
    EXPECT_EQ(rain->numClouds, 4);  // never bought: level 1
    auto seed = model->evaluate("seed");
    EXPECT_TRUE(std::dynamic_pointer_cast<SeedVO>(seed));
    EXPECT_FALSE(std::dynamic_pointer_cast<SeedVO>(seed)->flowerVO);
    auto grow = model->evaluate("grow");
    EXPECT_TRUE(std::dynamic_pointer_cast<GrowVO>(grow));
    EXPECT_DOUBLE_EQ(grow->flowerTweenTime, 0.25);
    auto moon = model->evaluate("moon");
    model->evaluate("storm");
    // An unknown note type gives null and dispatches nothing, which the count below relies on.
    EXPECT_EQ(model->evaluate("bird"), nullptr);

    // One each for sun, rain, seed, grow, moon and storm.
    ASSERT_EQ(sent.size(), 6u);
    for (auto& f : flowers) {
        // Seeds and storms never enter a lifecycle; the rest in the order caught.
        EXPECT_EQ(f->lifecycle, (std::vector<std::shared_ptr<NoteActionVO>>{sun, rain, grow, moon}));
    }
    // A temporary record is appended the same way.
    auto temp = model->evaluateTemp("grow", 1);
    EXPECT_EQ(flowers[1]->lifecycle.back(), temp);
}

TEST_F(NoteActionModelTest, EnvironmentsPerLevel) {
    // Rain at level 4 means 12 clouds, the fourth entry of the cloud table, so the check in the
    // loop shows that weather uses the stored level.
    modeltest::setUpgrades({{"Rain", 4}});
    // The design's eight levels, and no weather for a level that is not one.
    const std::map<int, std::vector<std::string>> expected = {{1, {}},
                                                              {2, {"sun", "rain"}},
                                                              {3, {"rain"}},
                                                              {4, {"sun", "rain"}},
                                                              {5, {"sun"}},
                                                              {6, {"sun"}},
                                                              {7, {"moon", "rain"}},
                                                              {8, {"rain"}},
                                                              {0, {}},
                                                              {-1, {}},
                                                              {GameModelConsts::NUM_LEVELS + 1, {}}};
    // The lists are compared in order: level 7 must give moon before rain. The map also covers 0,
    // -1 and one past the last level, each of which must yield an empty list.
    for (const auto& [level, wanted] : expected) {
        auto list = model->createEnvironments(level);
        std::vector<std::string> types;
        for (auto& vo : list) {
            types.push_back(vo->noteType);
            // Weather records stay untyped, like temporary ones, and are not dispatched either.
            EXPECT_EQ(vo->type, "");
            if (auto rain = std::dynamic_pointer_cast<RainVO>(vo)) {
                EXPECT_EQ(rain->numClouds, 12);
            }
        }
        EXPECT_EQ(types, wanted) << "level " << level;
    }
    EXPECT_TRUE(sent.empty());
    for (auto& f : garden->activeFlowers()) EXPECT_TRUE(f->lifecycle.empty());
}

}  // namespace

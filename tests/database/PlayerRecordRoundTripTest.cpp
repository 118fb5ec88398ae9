/*
 * Round-trip check of the player record: flowers, upgrades and level history are saved through one
 * DatabaseManager, the open stores are forgotten, and a second manager reads everything back from
 * disk. The flowers deliberately share some lifecycle objects and merely resemble each other in
 * others, so the checks cover object identity and concrete class as well as field values. A final
 * write must reproduce the first file byte for byte. A smaller test covers class registration,
 * which happens as a side effect of constructing records.
 */
#include <gtest/gtest.h>

#include <set>

#include "database/DatabaseManager.h"
#include "game/model/noteTypeActions/GrowVO.h"
#include "game/model/noteTypeActions/MoonVO.h"
#include "game/model/noteTypeActions/RainVO.h"
#include "game/model/noteTypeActions/SeedVO.h"
#include "game/model/noteTypeActions/SunVO.h"
#include "platform/storage/StoredClassRegistry.h"
#include "support/FlowerRecords.h"
#include "support/StoreSandbox.h"

namespace {

// Values of every kind a flower record holds, fractions among them, all of
// them such as the garden makes.
std::shared_ptr<FlowerVO> makeFlower(int petals) {
    return testsupport::FlowerRecord()
        .petals(petals)
        .receptacle(9, 0x5B3A10)
        .petalSize(30, 66)
        .petalColor(0xFFFFFF)
        .petal([](PetalVO& petal) {
            // Ten decimals, compared later with exact equality, so a writer that rounded to fewer
            // digits would be caught.
            petal.lineThickness = 1.6180339887;
            petal.baseX = 3.5;
            petal.fractal = true;
            petal.channel = 14;
            petal.blendMode = "hardlight";
        })
        .orbit(192, 192)
        .speed(-0.6)
        .flower([](FlowerVO& flower) { flower.lineThicknessVariationOffsetRads = 5.9; })
        .levels(2, 3, 4, 5)
        .accuracy(90);
}

class PlayerRecordRoundTripTest : public StoreSandbox {};

TEST_F(PlayerRecordRoundTripTest, InventoryFlowersComeBackTypedWithSharedLifecycleRecords) {
    auto grow = std::make_shared<GrowVO>();
    grow->noteType = "grow";
    grow->type = "action";
    auto sun = std::make_shared<SunVO>();
    sun->noteType = "sun";
    sun->powerUpLevel = 3;
    sun->pexParticleClass = sun->pngParticleClass = "sunSparks";
    sun->pexParticleClass2 = sun->pngParticleClass2 = "ringBlast";
    sun->psMaxNumParticles = 30;
    sun->numBeams = 36;
    sun->colorsArray = {0xDC0001, 0xCDA768};
    sun->vignetteAlpha = 0.45;
    sun->startY = 530;
    auto rain = std::make_shared<RainVO>();
    rain->noteType = "rain";
    rain->numClouds = 8;
    rain->cloudScaleMultiplier = 1.5;
    auto moon = std::make_shared<MoonVO>();
    moon->noteType = "moon";
    moon->pexParticleClass = "stars";
    moon->tweenTimeIn = 1.25;
    // Carries the same noteType as the GrowVO above but is the base class, so noteType cannot tell
    // the two apart on reading; only the stored class name can.
    auto plain = std::make_shared<NoteActionVO>();
    plain->noteType = "grow";
    plain->flowerBendAmount = 0.2;

    // Two flowers of one level share every record; a third flower of another level.
    auto first = makeFlower(5);
    auto second = makeFlower(8);
    // Six entries but five objects, as grow sits at 0 and 3. Both flowers copy the same pointers,
    // so sharing exists within one list and between two.
    first->lifecycle = second->lifecycle = {grow, sun, rain, grow, moon, plain};
    auto third = makeFlower(3);
    auto seed = std::make_shared<SeedVO>();
    seed->noteType = "seed";
    // Makes the first flower reachable by two paths: directly from the inventory and through the
    // third flower's seed.
    seed->flowerVO = first;
    // The second entry is a new GrowVO, separate from the shared one, to show that records of one
    // class are not merged.
    third->lifecycle = {seed, std::make_shared<GrowVO>()};

    {
        DatabaseManager db;
        db.updateUserIntenvory(testsupport::inventoryOf({first, second, third}));
        auto sunUpgrade = std::make_shared<UpgradeHistoryVO>();
        sunUpgrade->upgradeType = "Sun";
        sunUpgrade->level = 3;
        db.updateUserUpgrades({sunUpgrade});
        auto opened = std::make_shared<LevelHistoryVO>();
        opened->level = 1;
        opened->isLocked = false;
        db.updateUserLevelHistory({opened});
    }

    // Taken before the reload and kept as the reference for the byte comparison at the end.
    const std::string file = readFile(dataDir() / "userGameDataVO.json");
    // Thirteen names: StamenVO and PistilVO are left out because these flowers hold neither. The
    // search includes the surrounding quotes, so a longer name containing one of these would not
    // match.
    for (const char* name : {
             "com.quorvale.database::UserGameDataVO",
             "com.quorvale.levelSelector.model::LevelHistoryVO",
             "com.quorvale.store.model.vo::UpgradeHistoryVO",
             "com.quorvale.store.model.vo::InventoryVO",
             "com.quorvale.game.model.noteTypeActions::NoteActionVO",
             "com.quorvale.game.model.gardenModel::FlowerVO",
             "com.quorvale.game.model.gardenModel::PetalVO",
             "com.quorvale.game.model.gardenModel::ReceptacleVO",
             "com.quorvale.game.model.noteTypeActions::GrowVO",
             "com.quorvale.game.model.noteTypeActions::SunVO",
             "com.quorvale.game.model.noteTypeActions::MoonVO",
             "com.quorvale.game.model.noteTypeActions::SeedVO",
             "com.quorvale.game.model.noteTypeActions::RainVO",
         })
        EXPECT_NE(file.find(std::string("\"") + name + "\""), std::string::npos) << name;

    // Without this the new manager could be handed the store still open in memory, and the
    // identity checks below would prove nothing about the file.
    platform::LocalStore::forgetOpenStores();
    DatabaseManager db;
    auto inventory = db.getUserInventory();
    ASSERT_EQ(inventory.size(), 3u);
    auto a = inventory[0]->flowerData;
    auto b = inventory[1]->flowerData;
    auto c = inventory[2]->flowerData;
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->numPetals, 5);
    ASSERT_TRUE(a->receptacleVO && a->petalVO);
    EXPECT_EQ(a->receptacleVO->radius, 9);
    EXPECT_EQ(a->receptacleVO->color, 0x5B3A10);
    EXPECT_EQ(a->petalVO->lineThickness, 1.6180339887);
    EXPECT_EQ(a->petalVO->color, 0xFFFFFF);
    EXPECT_TRUE(a->petalVO->fractal);
    EXPECT_EQ(a->petalVO->blendMode, "hardlight");
    // A part that was never set must come back as null, not as a default-built object.
    EXPECT_EQ(a->stamenVO, nullptr);
    EXPECT_EQ(a->pistilVO, nullptr);
    EXPECT_EQ(a->speedMultiplier, -0.6);
    EXPECT_EQ(a->moonLevel, 5);
    EXPECT_EQ(a->accuracy, 90);
    // Both petals were built by the same calls, yet each flower must keep its own; sharing follows
    // identity, not equal content.
    EXPECT_NE(a->petalVO, b->petalVO);

    ASSERT_EQ(a->lifecycle.size(), 6u);
    EXPECT_EQ(a->lifecycle, b->lifecycle);  // the same record objects, in the same order
    EXPECT_EQ(a->lifecycle[0], a->lifecycle[3]);
    EXPECT_EQ(typeid(*a->lifecycle[0]), typeid(GrowVO));
    EXPECT_EQ(a->lifecycle[0]->type, "action");
    auto sunBack = std::dynamic_pointer_cast<SunVO>(a->lifecycle[1]);
    ASSERT_TRUE(sunBack);
    EXPECT_EQ(sunBack->colorsArray, (std::vector<int>{0xDC0001, 0xCDA768}));
    EXPECT_EQ(sunBack->pngParticleClass2, "ringBlast");
    EXPECT_EQ(sunBack->numBeams, 36);
    EXPECT_EQ(sunBack->startY, 530);
    auto rainBack = std::dynamic_pointer_cast<RainVO>(a->lifecycle[2]);
    ASSERT_TRUE(rainBack);
    EXPECT_EQ(rainBack->numClouds, 8);
    EXPECT_EQ(rainBack->cloudScaleMultiplier, 1.5);
    auto moonBack = std::dynamic_pointer_cast<MoonVO>(a->lifecycle[4]);
    ASSERT_TRUE(moonBack);
    EXPECT_EQ(moonBack->pexParticleClass, "stars");
    EXPECT_EQ(moonBack->tweenTimeIn, 1.25);
    // An exact typeid check is needed here: a cast to NoteActionVO would also succeed for the
    // derived records.
    EXPECT_EQ(typeid(*a->lifecycle[5]), typeid(NoteActionVO));
    EXPECT_EQ(a->lifecycle[5]->flowerBendAmount, 0.2);
    // Not assigned in this test, so 0.25 is the value a new record starts with, and it must
    // survive too.
    EXPECT_EQ(a->lifecycle[5]->flowerTweenTime, 0.25);

    ASSERT_EQ(c->lifecycle.size(), 2u);
    auto seedBack = std::dynamic_pointer_cast<SeedVO>(c->lifecycle[0]);
    ASSERT_TRUE(seedBack);
    EXPECT_EQ(seedBack->flowerVO, a);  // a flower reached twice is one flower
    EXPECT_TRUE(std::dynamic_pointer_cast<GrowVO>(c->lifecycle[1]));
    EXPECT_NE(c->lifecycle[1], a->lifecycle[0]);

    EXPECT_EQ(db.getUpgradeItemLevel("Sun"), 3);
    ASSERT_EQ(db.getUserLevelHistory().size(), 1u);
    EXPECT_FALSE(db.getUserLevelHistory()[0]->isLocked);

    // Reading the record and writing it back gives the same bytes.
    db.updateUserCurrency(db.getUserCurrency());
    // Stricter than the field checks: a reordered key, a number printed with other digits or a
    // shared record written out twice would all change the bytes.
    EXPECT_EQ(readFile(dataDir() / "userGameDataVO.json"), file);
}

TEST_F(PlayerRecordRoundTripTest, ConstructingRecordsRegistersTheirClasses) {
    // The record registers all fifteen; a few records also register themselves.
    GrowVO grow;
    PetalVO petal;
    // NoteActionVO is expected although no plain one is built, since constructing a GrowVO also
    // constructs its base. The check runs before the UserGameDataVO below exists.
    for (const char* name : {"com.quorvale.game.model.noteTypeActions::GrowVO",
                             "com.quorvale.game.model.noteTypeActions::NoteActionVO",
                             "com.quorvale.game.model.gardenModel::PetalVO"})
        EXPECT_TRUE(platform::StoredClassRegistry::isRegistered(name)) << name;
    // No stamen or pistil is constructed here, so their names have to come from the record's own
    // registration.
    UserGameDataVO record;
    for (const char* name :
         {"com.quorvale.game.model.gardenModel::StamenVO", "com.quorvale.game.model.gardenModel::PistilVO"})
        EXPECT_TRUE(platform::StoredClassRegistry::isRegistered(name)) << name;
}

}  // namespace

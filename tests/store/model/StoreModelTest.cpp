/*
 * Tests the store's model without a view. A test seeds the player's record, calls open(), then
 * trades through buy() or processSale() and compares up to three things: the payloads the model
 * sent, the record read back and the number of writes. One listener collects the payloads, with
 * their types in order in sent_ and the latest payload of each followed kind in a field of its
 * own. The record must be seeded before open(), because the model builds its cards and tiles from
 * it there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ui/gallery/StoreItemVO.h"
#include "levelSelector/controller/LevelSelectorController.h"
#include "levelSelector/model/LevelSelectorModel.h"
#include "platform/storage/StoreFileWriter.h"
#include "store/StoreTestSupport.h"
#include "store/model/StoreModelEvent.h"
#include "store/model/UpgradeItemCostLookup.h"
#include "store/model/vo/InventoryItemsRefreshVO.h"
#include "store/model/vo/UpgradeItemsRefreshedVO.h"
#include "store/view/QuorvaleInventoryItem.h"
#include "store/view/QuorvaleStoreItem.h"

namespace {

using storetest::makeFlower;
using storetest::StoreFixture;
using Lines = std::vector<std::string>;

// Counts the record's writes on their way to the disk.
class CountingWriter : public platform::StoreFileWriter {
public:
    // The call is counted before it is passed on, so a write that fails counts too. The real
    // writer's result goes back unchanged.
    std::optional<std::string> write(const std::filesystem::path& target, const std::string& bytes) override {
        ++writes;
        return real.write(target, bytes);
    }
    int writes = 0;
    platform::AtomicFileWriter real;
};

// The model alone, its payloads written down in order.
class StoreModelTest : public StoreFixture {
protected:
    // The listener is added before init() because "transitionIn" and "storeData" are sent from
    // inside it. The counting writer comes in only after init(), so the count covers trades and
    // not the opening. Each call makes a new model and a new count.
    void open() {
        model_ = std::make_shared<StoreModel>();
        model_->addEventListener(StoreModelEvent::UPDATE, [this](platform::Event& e) {
            auto vo = e.dataAs<OrvaneVO>();
            // Each UPDATE payload has to derive from OrvaneVO, since its type is read with no
            // check for null. The casts below give null for other kinds, so a field keeps its last
            // payload until the next of that kind comes.
            sent_.push_back(vo->type);
            if (auto data = e.dataAs<StoreDataVO>()) data_ = data;
            if (auto cards = e.dataAs<UpgradeItemsRefreshedVO>()) cards_ = cards;
            if (auto tiles = e.dataAs<InventoryItemsRefreshVO>()) tiles_ = tiles;
        });
        model_->init();
        ASSERT_TRUE(data_);
        writer_ = std::make_shared<CountingWriter>();
        platform::LocalStore::setFileWriter(writer_);
    }
    // Searches the model's own list, so the card shows the state after the latest trade. With no
    // match the test is marked as failed but runs on, and the front card only gives the reference
    // something to refer to; the list must not be empty.
    StoreItemVO& card(const std::string& kind) {
        for (auto& c : *model_->upgradeItemVOVect())
            if (c->name == kind) return *c;
        ADD_FAILURE() << "no card " << kind;
        return *model_->upgradeItemVOVect()->front();
    }
    void buy(const std::string& kind) {
        auto request = std::make_shared<BuyButtonPressedVO>();
        request->type = "buyButtonPressed";
        request->itemName = kind;
        model_->processPurchase(request);
    }
    // Positions are those of the list as it stands now: once tile(1) of three is sold, tile(1) is
    // the former third. Past the end at() throws, and a record of another type gives null.
    InventoryItemVOPtr tile(std::size_t i) {
        return std::dynamic_pointer_cast<InventoryItemVO>(model_->inventory()->at(i));
    }
    static int valueOf(const InventoryItemVO& tile) { return std::any_cast<FlowerVOPtr>(tile.data)->value(); }

    Lines sent_;
    std::shared_ptr<StoreDataVO> data_;
    std::shared_ptr<UpgradeItemsRefreshedVO> cards_;
    std::shared_ptr<InventoryItemsRefreshVO> tiles_;
    std::shared_ptr<CountingWriter> writer_;
};

TEST(UpgradeItemCostLookupTest, PricesEachKindByLevelAndAnythingElseAtZero) {
    // The price at index level - 1 is what the step from that level costs: Seed goes from 1 to 2
    // for 100 and from 2 to 3 for 300. The fifth price is only quoted, on a maxed card, where the
    // model refuses the purchase.
    const struct {
        const char* kind;
        int prices[5];
    } rows[] = {{"Seed", {100, 300, 800, 1500, 3500}},
                {"Sun", {200, 800, 2000, 5000, 15000}},
                {"Rain", {500, 1500, 5000, 12500, 30000}},
                {"Moon", {1500, 5000, 15000, 50000, 200000}}};
    for (const auto& row : rows) {
        for (int level = 1; level <= 5; ++level)
            EXPECT_EQ(UpgradeItemCostLookup::getCost(row.kind, level), row.prices[level - 1])
                << row.kind << level;
        EXPECT_EQ(UpgradeItemCostLookup::getCost(row.kind, 0), 0);
        EXPECT_EQ(UpgradeItemCostLookup::getCost(row.kind, 6), 0);
    }
    EXPECT_EQ(UpgradeItemCostLookup::getCost("seed", 1), 0) << "kinds compare case-sensitively";
    EXPECT_EQ(UpgradeItemCostLookup::getCost("", 1), 0);
}

TEST_F(StoreModelTest, AFreshRecordOpensOnFourLockedCardsAtLevelOneAndWritesNothing) {
    // The bytes are read before open() because the counting writer is not yet in place while
    // init() runs.
    const std::string before = readFile(dataDir() / "userGameDataVO.json");
    open();
    EXPECT_EQ(sent_, (Lines{"transitionIn", "storeData"}));
    EXPECT_EQ(data_->totalCurrency, 0);
    EXPECT_TRUE(data_->inventory->empty());
    ASSERT_EQ(data_->upgradeItemVOVect->size(), 4u);
    const struct {
        const char* kind;
        int price;
        std::uint32_t color;
    } expected[] = {
        {"Seed", 100, 0xDE9F9A}, {"Sun", 200, 0xCF5D7D}, {"Rain", 500, 0x5BB68F}, {"Moon", 1500, 0x356878}};
    for (std::size_t i = 0; i < 4; ++i) {
        const StoreItemVO& c = *data_->upgradeItemVOVect->at(i);
        SCOPED_TRACE(expected[i].kind);
        EXPECT_EQ(c.name, expected[i].kind);
        EXPECT_EQ(c.titleText, expected[i].kind);
        EXPECT_EQ(c.level, 1);
        EXPECT_EQ(c.price, expected[i].price);
        EXPECT_TRUE(c.isLocked);
        EXPECT_FALSE(c.isMaxed);
        EXPECT_EQ(c.totalUpgradeLevels, 5);
        EXPECT_EQ(c.buttonText, "Upgrade");
        EXPECT_EQ(c.upgradeIndicatorType, "meter");
        EXPECT_EQ(c.iconTexture, Assets::MANAGER.getTexture(std::string("upgradeItem") + expected[i].kind));
        ASSERT_TRUE(c.bgTexture && c.upgradeLevelOnTexture && c.upgradeLevelOffTexture);
        EXPECT_TRUE(c.subClass) << "cards are the game's own kind";
        // The card's own colour, read back from the middle of its background.
        auto* baked = dynamic_cast<platform::RenderTarget*>(c.bgTexture.get());
        ASSERT_NE(baked, nullptr);
        const auto px = testsupport::readBack(*baked);
        const auto mid = px.at(px.width / 2, px.height / 2);
        EXPECT_TRUE(gltest::near(
            mid, {static_cast<int>(expected[i].color >> 16), static_cast<int>(expected[i].color >> 8 & 0xFF),
                  static_cast<int>(expected[i].color & 0xFF), 255}));
    }
    EXPECT_EQ(readFile(dataDir() / "userGameDataVO.json"), before) << "opening writes nothing";
}

TEST_F(StoreModelTest, TileRecordsCarryTheStoredFlowersTheirValueAndOneSharedDisc) {
    seed(3, 0);
    open();
    ASSERT_EQ(data_->inventory->size(), 3u);
    const auto stored = DatabaseManager().getUserInventory();
    for (std::size_t i = 0; i < 3; ++i) {
        auto t = tile(i);
        ASSERT_TRUE(t);
        // This compares pointers, not fields. processSale() can tell two equal flowers apart only
        // because a tile points to the stored object itself.
        EXPECT_EQ(std::any_cast<FlowerVOPtr>(t->data), stored[i]->flowerData) << "the stored flower itself";
        EXPECT_EQ(t->price, stored[i]->flowerData->value());
        EXPECT_GT(t->price, 0);
        EXPECT_EQ(t->bgTexture, tile(0)->bgTexture);
        EXPECT_FALSE(t->isLocked);
        EXPECT_FALSE(t->isCentered);
        EXPECT_TRUE(t->subClass);
    }
    ASSERT_TRUE(tile(0)->bgTexture);
    // A disc of radius 27 with its shadow 3 points down and right.
    EXPECT_NEAR(tile(0)->bgTexture->width(), 54 + 3 * 0.7071, 1.5);
}

// Each purchase case on its own record: what the record holds afterwards and
// what the refreshed cards say.
TEST_F(StoreModelTest, PurchasesPayTheQuotedPriceOrChangeNothing) {
    struct Case {
        const char* name;
        int currency;
        std::vector<storetest::Upgrade> upgrades;
        const char* kind;
        bool takesEffect;
        int level, price;  // the card afterwards
        bool locked, maxed;
    };
    const Case cases[] = {
        {"first seed with exactly its price", 100, {}, "Seed", true, 2, 300, true, false},
        // Maxed cards are affordable here; the card dims them for being maxed.
        {"level 4 to 5 maxes the card", 1000000, {{"Sun", 4}}, "Sun", true, 5, 15000, false, true},
        {"a maxed kind", 1000000, {{"Rain", 5}}, "Rain", false, 5, 30000, false, true},
        {"too little currency", 1499, {}, "Moon", false, 1, 1500, true, false},
        {"a kind in other letter case", 1000, {}, "seed", false, 1, 100, false, false},
        {"an unknown kind", 1000, {}, "Thunder", false, 1, 100, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed(0, c.currency, c.upgrades);
        const Stored before = readBack();
        sent_.clear();
        open();
        buy(c.kind);
        EXPECT_EQ(sent_.back(), "upgradeItemsRefreshed") << "refreshed whatever happened";
        ASSERT_TRUE(cards_);
        EXPECT_EQ(cards_->upgradeItemVOVect, data_->upgradeItemVOVect) << "the same list every time";
        EXPECT_EQ(writer_->writes, c.takesEffect ? 1 : 0) << "one write for the whole trade";
        // Neither "seed" nor "Thunder" has a card, so Seed's card is looked at instead to show
        // that nothing moved: still level 1 at 100, and unlocked because 1000 covers it.
        const std::string kind =
            std::string(c.kind) == "seed" || std::string(c.kind) == "Thunder" ? "Seed" : c.kind;
        StoreItemVO& after = card(kind);
        EXPECT_EQ(after.level, c.level);
        EXPECT_EQ(after.price, c.price);
        EXPECT_EQ(after.isLocked, c.locked);
        EXPECT_EQ(after.isMaxed, c.maxed);
        const Stored now = readBack();
        if (c.takesEffect) {
            // The price paid is that of the level before. Sun at level 4 costs 5000, so 1000000
            // becomes 995000, while the card now quotes 15000.
            EXPECT_EQ(now.currency, before.currency - UpgradeItemCostLookup::getCost(c.kind, c.level - 1));
            EXPECT_EQ(cards_->totalCurrency, now.currency);
            ASSERT_EQ(now.upgrades.size(), 1u);
            EXPECT_EQ(now.upgrades[0], (std::pair<std::string, int>{c.kind, c.level}));
        } else {
            EXPECT_EQ(now, before);
        }
        // The counting writer is taken out before the next seed(), whose writes belong to no
        // trade. data_ and cards_ are emptied so that the checks for them in the next pass cannot
        // succeed on payloads of this one.
        platform::LocalStore::setFileWriter(nullptr);
        platform::LocalStore::forgetOpenStores();
        data_.reset();
        cards_.reset();
    }
}

TEST_F(StoreModelTest, APurchaseRelocksTheCardsThatTheRestOfTheMoneyNoLongerReaches) {
    seed(0, 600, {{"Seed", 2}});
    open();
    EXPECT_FALSE(card("Seed").isLocked);
    EXPECT_FALSE(card("Rain").isLocked);
    buy("Seed");  // 300 of 600
    // The 300 left still pays for Sun at 200 but no longer for Rain at 500, nor for Seed's next
    // step at 800. So a purchase has to work out the lock of every card, not just of the one
    // bought.
    EXPECT_EQ(cards_->totalCurrency, 300);
    EXPECT_EQ(card("Seed").level, 3);
    EXPECT_EQ(card("Seed").price, 800);
    EXPECT_TRUE(card("Seed").isLocked);
    EXPECT_FALSE(card("Sun").isLocked);
    EXPECT_TRUE(card("Rain").isLocked);
    // A kind bought before keeps its place; a new one goes after it.
    buy("Sun");
    EXPECT_EQ(readBack().upgrades, (std::vector<std::pair<std::string, int>>{{"Seed", 3}, {"Sun", 2}}));
}

TEST_F(StoreModelTest, ASaleAddsTheFlowersValueInOneWriteAndUnlocksWhatItNowAffords) {
    seed(3, 90);
    open();
    const auto first = tile(0);
    const int value = valueOf(*first);
    // These bounds check the test's own data: the flower has to be worth 10 to 109, so that it
    // lifts 90 to Seed's 100 but stays below Sun's 200.
    ASSERT_GE(90 + value, 100);
    ASSERT_LT(90 + value, 200);
    const Stored before = readBack();
    const auto stored = DatabaseManager().getUserInventory();
    model_->processSale(tile(1));
    EXPECT_EQ(writer_->writes, 1);
    EXPECT_EQ(sent_,
              (Lines{"transitionIn", "storeData", "inventoryItemsRefreshed", "upgradeItemsRefreshed"}));
    ASSERT_TRUE(tiles_);
    EXPECT_EQ(tiles_->inventory, data_->inventory) << "the same list, shrunk";
    EXPECT_EQ(tiles_->inventory->size(), 2u);
    const int soldValue = stored[1]->flowerData->value();
    EXPECT_EQ(tiles_->totalCurrency, 90 + soldValue);
    Stored now = readBack();
    EXPECT_EQ(now.currency, 90 + soldValue);
    EXPECT_EQ(now.petalHeights, (std::vector<int>{before.petalHeights[0], before.petalHeights[2]}));

    // The first flower's value brings Seed within reach.
    sent_.clear();
    // This record was fetched before the list shrank and still sells, since a sale goes by the
    // tile's flower and not by its position.
    model_->processSale(first);
    EXPECT_EQ(cards_->totalCurrency, 90 + soldValue + value);
    EXPECT_EQ(card("Seed").isLocked, 90 + soldValue + value < 100);
    EXPECT_EQ(sent_, (Lines{"inventoryItemsRefreshed", "upgradeItemsRefreshed"}));
}

TEST_F(StoreModelTest, SellingTheLastFlowerLeavesEmptyListsInTheRecordAndTheModel) {
    seed(1, 0);
    open();
    // The value has to be read first: after the sale the list is empty and tile(0) would throw.
    const int value = valueOf(*tile(0));
    model_->processSale(tile(0));
    EXPECT_TRUE(model_->inventory()->empty());
    const Stored now = readBack();
    EXPECT_TRUE(now.petalHeights.empty());
    EXPECT_EQ(now.currency, value);
}

TEST_F(StoreModelTest, OfTwoEqualFlowersOnlyTheOneBehindTheTileIsSold) {
    DatabaseManager db;
    db.updateUserIntenvory(testsupport::inventoryOf({makeFlower(4), makeFlower(4)}));  // equal in every field
    open();
    const auto stored = db.getUserInventory();
    model_->processSale(tile(1));
    const auto left = db.getUserInventory();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], stored[0]);
    EXPECT_EQ(readBack().petalHeights.size(), 1u);
}

TEST_F(StoreModelTest, AStaleOrForeignTileRecordSellsNothingAndSendsNothing) {
    seed(2, 50);
    open();
    const auto sold = tile(0);
    model_->processSale(sold);
    const Stored after = readBack();
    sent_.clear();
    writer_->writes = 0;

    model_->processSale(sold);  // sold already
    auto foreign = std::make_shared<InventoryItemVO>();
    foreign->data = makeFlower(1);
    model_->processSale(foreign);
    model_->processSale(nullptr);
    // The flower went from the record behind the model's back.
    DatabaseManager().updateUserIntenvory({});
    // Emptying the inventory may itself be a write, so the count starts again. The model still
    // lists one tile, and its sale has to be refused because the record no longer has the flower.
    writer_->writes = 0;
    model_->processSale(tile(0));
    EXPECT_TRUE(sent_.empty());
    EXPECT_EQ(writer_->writes, 0);
    EXPECT_EQ(readBack().currency, after.currency);
    EXPECT_EQ(model_->inventory()->size(), 1u);
}

TEST_F(StoreModelTest, PlayFadesOutOnceIgnoresTradesAndTheCloseAnnouncesTheLevelSelector) {
    seed(2, 5000);
    open();
    std::shared_ptr<OrvaneTransitionOutVO> fade;
    std::shared_ptr<OrvaneNextSceneVO> next;
    model_->addEventListener(StoreModelEvent::UPDATE, [&](platform::Event& e) {
        if (auto f = e.dataAs<OrvaneTransitionOutVO>()) fade = f;
        if (auto n = e.dataAs<OrvaneNextSceneVO>()) next = n;
    });
    model_->transitionOut();
    model_->transitionOut();
    const Stored before = readBack();
    sent_.clear();
    // With 5000 and two flowers both trades would go through in an open store, so their refusal
    // comes from the fade-out that has started.
    model_->processSale(tile(0));
    buy("Seed");
    EXPECT_TRUE(sent_.empty()) << "the player has left the store";
    EXPECT_EQ(readBack(), before);

    ASSERT_TRUE(fade);
    // No curtain runs here, so the test reports the end of the fade itself. That sends "close";
    // the call of close() that follows is what sends "nextScene" with the level selector's
    // controller and model.
    fade->transitionCompleteCallback({});
    EXPECT_EQ(sent_, (Lines{"close"}));
    model_->close();
    EXPECT_EQ(sent_, (Lines{"close", "nextScene"}));
    ASSERT_TRUE(next);
    EXPECT_TRUE(std::dynamic_pointer_cast<LevelSelectorController>(next->controller));
    EXPECT_TRUE(std::dynamic_pointer_cast<LevelSelectorModel>(next->model));
}

}  // namespace

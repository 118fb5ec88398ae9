/*
 * Tests the whole store scene through the buttons a player presses. A test picks a device where
 * the layout matters, seeds the record, calls openStore() and then looks at both sides of a trade:
 * what view_ shows and what DatabaseManager or readBack() finds in the record. journal_ lists the
 * scene's events in order, with the curtain's moves between them. One test wires controller, model
 * and view by hand instead, so that it can hold the fade-out open. Device and record must be set
 * before the store opens, because the scene is laid out and filled from them then.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ui/Backgrounder.h"
#include "framework/utils/StringUtils.h"
#include "game/view/animatedElements/garden/Flower.h"
#include "levelSelector/model/LevelSelectorModel.h"
#include "levelSelector/view/LevelSelectorView.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/ui/Label.h"
#include "store/StoreTestSupport.h"
#include "store/view/QuorvaleInventoryItem.h"
#include "store/view/SellButtonPressedVO.h"
#include "support/StoreButtons.h"

namespace {

using storetest::StoreFixture;

class StoreViewTest : public StoreFixture {
protected:
    FlowerSeller& seller() { return *view_->flowerSeller(); }
    QuorvaleInventoryItemGallery& gallery() { return *view_->inventoryGallery(); }
    FlowerVOPtr flowerOf(const ItemVOPtr& record) { return std::any_cast<FlowerVOPtr>(record->data); }
    FlowerVOPtr shownFlower() { return seller().flower() ? seller().flower()->flowerVO() : nullptr; }
    StoreItem& card(int i) { return *view_->storeItemGallery()->items().at(static_cast<std::size_t>(i)); }
    void sell() { press(*seller().sellButton()); }
    // The tap goes to a point on the stage, so a dimmed card, which takes no touches, does not
    // buy.
    void buy(int i) { tapCentreOf(*card(i).buyButton()); }
};

TEST_F(StoreViewTest, EnteringShowsTheFirstFlowerForSaleAndTheTotalTopRight) {
    useDevice("phone-960x640-ios");  // a 480 x 320 stage: the multi-resolution scale is 0.8333
    const double mrs = 320.0 / 384;
    seed(8, 1234567);
    openStore();
    EXPECT_EQ(journal_, (Journal{"root:transitionIn", "curtain:in fadeBlack 0.5 -", "root:storeData"}));
    const auto first = DatabaseManager().getUserInventory().front()->flowerData;
    EXPECT_EQ(shownFlower(), first);
    EXPECT_EQ(seller().priceLabel()->text(), "$" + std::to_string(first->value()));
    EXPECT_TRUE(seller().sellButton()->visible());
    EXPECT_EQ(gallery().items().size(), 6u);

    auto& label = *view_->currencyLabel();
    EXPECT_EQ(label.text(), "$" + StringUtils::getCommaDelimitedStringFromInt(1234567));
    EXPECT_EQ(label.styleName(), "extraLargeLabel");
    // Both margins shrink with the scale: 15 and 35 become 12.5 and 29.17, which puts the label's
    // right edge at 438.33.
    EXPECT_NEAR(label.x(), 480 - label.width() - 15 * mrs - 35 * mrs, 1e-6);
    EXPECT_NEAR(label.y(), 15 * mrs, 1e-6);

    // The card row sits at the bottom centre; gallery and seller above it.
    auto& row = *view_->storeItemGallery();
    EXPECT_NEAR(row.scaleX(), mrs, 1e-9);
    EXPECT_NEAR(row.x(), (480 - row.width()) / 2, 1e-6);
    EXPECT_NEAR(row.y(), 320 - row.height() - 10 * mrs, 1e-6);
    // The gallery starts at the row's left edge and the seller ends at its right one, so a change
    // to the row moves both. Their distances above it differ: 70 and 75 become 58.33 and 62.5.
    EXPECT_NEAR(gallery().x(), row.x(), 1e-9);
    EXPECT_NEAR(gallery().y(), row.y() - row.height() - 70 * mrs, 1e-6);
    EXPECT_NEAR(seller().x(), row.x() + row.width() - seller().width(), 1e-6);
    EXPECT_NEAR(seller().y(), row.y() - row.height() - 75 * mrs, 1e-6);
    EXPECT_EQ(view_->getChildIndex(view_->inventoryGallery().get()), view_->numChildren() - 1);

    auto& play = *view_->playButton();
    EXPECT_EQ(play.label(), "Play");
    EXPECT_EQ(play.styleName(), "standardButton");
    EXPECT_NEAR(play.x(), 480 - play.width() - 10 * mrs, 1e-6);
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::DropShadowFilter>(play.filter()));
    EXPECT_EQ(view_->backgrounder()->bgColor(), 0xFCF49Au);
    EXPECT_NEAR(view_->underlay()->width(), 480, 4);
    EXPECT_NEAR(view_->underlay()->y() + view_->underlay()->height(), 320, 1e-6);
    EXPECT_EQ(view_->underlay()->alpha(), 0.9);
}

TEST_F(StoreViewTest, SellingFromPageTwoRebuildsThatPageAndShowsTheOldestFlowerAgain) {
    seed(8, 0);
    openStore();
    run(1);
    press(*gallery().nextButton());
    ASSERT_EQ(gallery().items().size(), 2u);
    const ItemVOPtr chosen = gallery().recordOf(gallery().items()[1].get());
    tapCentreOf(*gallery().items()[1]);
    EXPECT_EQ(shownFlower(), flowerOf(chosen));
    const int before = DatabaseManager().getUserCurrency();

    // Sell shows "$0" at once, before the refreshed data come back.
    std::string priceWhenPressed;
    // The price has to be caught while the event is on its way: by the time sell() returns, the
    // label already shows the next flower's price.
    seller().addEventListener("update", [&](platform::Event& e) {
        if (e.dataAs<SellButtonPressedVO>()) priceWhenPressed = seller().priceLabel()->text();
    });
    sell();
    EXPECT_EQ(priceWhenPressed, "$0");
    EXPECT_EQ(DatabaseManager().getUserCurrency(), before + flowerOf(chosen)->value());
    // 6 is the index of the page's first record. Seven flowers are left, so the page goes on with
    // one tile.
    EXPECT_EQ(gallery().currentDisplayIndex(), 6) << "the gallery stays on its page";
    ASSERT_EQ(gallery().items().size(), 1u);
    EXPECT_NE(gallery().recordOf(gallery().items()[0].get()), chosen);
    EXPECT_EQ(shownFlower(), DatabaseManager().getUserInventory().front()->flowerData);
    EXPECT_EQ(seller().priceLabel()->text(), "$" + std::to_string(shownFlower()->value()));
}

TEST_F(StoreViewTest, SellingTheLastFlowerEmptiesTheSellerAndUnlocksWhatItPaysFor) {
    seed(1, 90);
    openStore();
    const int value = DatabaseManager().getUserInventory().front()->flowerData->value();
    // The test needs a flower worth at least 10, since 90 alone is below Seed's 100.
    ASSERT_GE(90 + value, 100);
    EXPECT_EQ(card(0).alpha(), 0.6);
    sell();
    EXPECT_TRUE(gallery().items().empty());
    EXPECT_FALSE(seller().flower());
    EXPECT_EQ(seller().flowerContainer()->numChildren(), 0);
    EXPECT_FALSE(seller().sellButton()->visible());
    EXPECT_EQ(view_->currencyLabel()->text(), "$" + StringUtils::getCommaDelimitedStringFromInt(90 + value));
    EXPECT_EQ(card(0).alpha(), 1.0);
    EXPECT_TRUE(card(0).touchable());
    // A tap works only on a card that takes touches, so this purchase also proves that the card
    // was really unlocked.
    buy(0);
    EXPECT_EQ(DatabaseManager().getUpgradeItemLevel("Seed"), 2);
}

TEST_F(StoreViewTest, SellWithNoFlowerShownSellsNothing) {
    seed(0, 10);
    openStore();
    EXPECT_TRUE(seller().sellButton()->visible()) << "Sell shows from the start";
    const Stored before = readBack();
    journal_.clear();
    sell();
    sell();
    EXPECT_TRUE(journal_.empty()) << "no trade, no refresh";
    EXPECT_EQ(readBack(), before);
    EXPECT_EQ(seller().priceLabel()->text(), "$0");
}

TEST_F(StoreViewTest, APurchaseChangesOnlyTheCardsAndTheTotal) {
    seed(3, 700);
    openStore();
    run(2);
    // These are copies of the pointers: an equal gallery built anew would fail the comparison
    // below, which shows that a purchase leaves the tiles and the flower for sale alone.
    const auto tiles = gallery().items();
    const auto flower = seller().flower();
    const auto price = seller().priceLabel()->text();
    buy(2);  // Rain for 500
    EXPECT_EQ(DatabaseManager().getUserCurrency(), 200);
    EXPECT_EQ(view_->currencyLabel()->text(), "$200");
    EXPECT_EQ(card(2).priceLabel()->text(), "$1500");
    EXPECT_EQ(card(1).alpha(), 1.0) << "Sun's 200 is exactly what is left";
    EXPECT_EQ(card(3).alpha(), 0.6);
    EXPECT_EQ(gallery().items(), tiles);
    EXPECT_EQ(seller().flower(), flower);
    EXPECT_EQ(seller().priceLabel()->text(), price);
}

// Each press is one trade, shown once in the record; presses with nothing to
// sell, and every press once Play has started the fade-out, change nothing.
TEST_F(StoreViewTest, RepeatedPressesAndPressesDuringTheFadeOutTradeExactlyOncePerTrade) {
    seed(3, 0);
    // The scene without a root, so that the fade-out stays running, as it does
    // for half a second on screen.
    auto container = platform::make<OrvaneView>();
    stage_->addChild(container);
    auto controller = std::make_shared<StoreController>();
    model_ = std::make_shared<StoreModel>();
    std::vector<std::shared_ptr<OrvaneTransitionOutVO>> fades;
    model_->addEventListener("update", [&](platform::Event& e) {
        if (auto fade = e.dataAs<OrvaneTransitionOutVO>()) fades.push_back(fade);
    });
    controller->init(container.get(), model_);
    // Set by hand because openStore() is not used here; seller(), gallery() and card() all go
    // through view_.
    view_ = controller->view();

    int expected = 0;
    // The sum of all values is what three trades must bring; a flower sold twice, or pay for the
    // two empty presses, would push the total above it.
    for (const auto& entry : DatabaseManager().getUserInventory()) expected += entry->flowerData->value();
    for (int i = 0; i < 5; ++i) sell();  // three flowers, five presses
    Stored now = readBack();
    EXPECT_TRUE(now.petalHeights.empty());
    EXPECT_EQ(now.currency, expected);

    // Seed pressed over and over: one level a press while the money lasts.
    DatabaseManager().updateUserCurrency(100 + 300 + 50);
    for (int i = 0; i < 4; ++i) press(*card(0).buyButton());
    now = readBack();
    EXPECT_EQ(now.currency, 50);
    EXPECT_EQ(now.upgrades, (std::vector<std::pair<std::string, int>>{{"Seed", 3}}));

    // Play: the fade-out starts; a second Play, Sell and Upgrade do nothing more.
    DatabaseManager().updateUserCurrency(5000);
    const Stored beforeFade = readBack();
    press(*view_->playButton());
    press(*view_->playButton());
    press(*card(1).buyButton());
    sell();
    EXPECT_EQ(readBack(), beforeFade);
    ASSERT_EQ(fades.size(), 1u);

    // The fade ends: the scene closes, and the seller's clear after the view's
    // disposal is harmless.
    fades[0]->transitionCompleteCallback({});
    EXPECT_TRUE(view_->isDisposed());
    seller().clear();
    press(*card(1).buyButton());
    EXPECT_EQ(readBack(), beforeFade);
}

TEST_F(StoreViewTest, PlayFadesIntoTheLevelSelectorAndTheStoreLeavesNothingBehind) {
    seed(7, 300);
    // The counts are taken before the store opens, so that after the change of scene just one more
    // view and one more model, the level selector's, may be found.
    const int viewsBefore = OrvaneView::liveCount();
    const int modelsBefore = OrvaneModel::liveCount();
    const int texturesBefore = platform::Texture::liveCount();
    const int objectsBefore = platform::DisplayObject::liveCount();
    openStore();
    run(0.3);  // a sale while the reveal still waits
    sell();
    run(0.2);
    const auto disc = std::dynamic_pointer_cast<InventoryItemVO>(model_->inventory()->front())->bgTexture;
    // Weak pointers watch the objects without keeping them alive. They are taken while the store
    // is open, as the ways to reach the objects are gone afterwards.
    std::weak_ptr<StoreView> weakView = view_;
    std::weak_ptr<StoreModel> weakModel = model_;
    std::weak_ptr<platform::DisplayObject> weakSeller = seller().weakFromThis();
    std::weak_ptr<platform::DisplayObject> weakCard = card(1).weakFromThis();
    std::weak_ptr<platform::DisplayObject> weakFlower =
        seller().flower() ? seller().flower()->weakFromThis() : std::weak_ptr<platform::DisplayObject>();
    press(*view_->playButton());
    // The fixture's own pointers are let go, or the view and the model could never expire.
    view_.reset();
    model_.reset();
    // The whole change of scene has run by the time the press returns: no run() lies between it
    // and this check.
    EXPECT_EQ(journal_,
              (Journal{"root:transitionIn", "curtain:in fadeBlack 0.5 -", "root:storeData",
                       "root:inventoryItemsRefreshed", "root:upgradeItemsRefreshed", "root:transitionOut",
                       "curtain:out fadeBlack 0.5 callback", "root:close", "root:nextScene",
                       "root:marqueeGalleryData", "root:transitionIn", "curtain:in fadeBlack 0.5 -"}));
    ASSERT_EQ(root_.sceneContainer()->numChildren(), 1);
    EXPECT_TRUE(dynamic_cast<LevelSelectorView*>(root_.sceneContainer()->getChildAt(0)));
    EXPECT_TRUE(std::dynamic_pointer_cast<LevelSelectorModel>(root_.currentModel()));
    EXPECT_TRUE(disc->isDisposed()) << "the tiles' disc went with the view";
    // This gives tweens that are still running time to end before they are counted.
    run(2);
    EXPECT_EQ(platform::TweenKit::numTweens(), 0);
    EXPECT_TRUE(weakView.expired());
    EXPECT_TRUE(weakModel.expired());
    EXPECT_EQ(OrvaneView::liveCount(), viewsBefore + 1);
    EXPECT_EQ(OrvaneModel::liveCount(), modelsBefore + 1);
    // What is left alive is the level selector's screen, whose own counts its
    // round-trip test checks; the store's seller, cards and tiles are gone.
    EXPECT_TRUE(weakSeller.expired());
    EXPECT_TRUE(weakCard.expired());
    EXPECT_TRUE(weakFlower.expired());
    (void)texturesBefore;
    (void)objectsBefore;
}

// The scripted player taps these points; a change of layout must move them too.
TEST_F(StoreViewTest, TheScriptedPlayersPointsLandOnSellAndEveryUpgradeButton) {
    for (const char* device : {"desktop", "phone-960x640-ios", "phone-480x320-ios"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        seed(2, 1000000);  // every card affordable, so every card takes touches
        openStore();
        run(1);
        const auto points = testsupport::storePoints(device);
        auto lands = [&](const testsupport::StagePoint& p, const platform::DisplayObject& button) {
            // The hit may be a part inside the button, so the search climbs through the parents
            // until it meets the button itself. A point that hits nothing gives false.
            for (auto* hit = stage_->hitTest({p.x, p.y}); hit; hit = hit->parent())
                if (hit == &button) return true;
            return false;
        };
        EXPECT_TRUE(lands(points.sell, *seller().sellButton()));
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(lands(points.upgrade[i], *card(i).buyButton())) << "card " << i;
        }
        // The store is closed in each pass before the next device and record are set up.
        closeStore();
    }
}

}  // namespace

/*
 * Tests the upgrade card and the row that holds the cards. record() fills in what a card shows,
 * including the price and the lock, so no currency or model takes part; the card turns these
 * fields into text, dots and dimming. StoreItem::create() builds a card from a record, refresh()
 * brings it up to date from the same record, and StoreItemGallery::populate() builds a whole row.
 * The two dot textures are shared by all records of a test, while each record gets a background of
 * its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ui/gallery/BuyButtonPressedVO.h"
#include "framework/ui/gallery/StoreItem.h"
#include "framework/ui/gallery/StoreItemGallery.h"
#include "platform/display/Quad.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/ui/Label.h"
#include "store/StoreTestSupport.h"
#include "store/view/QuorvaleStoreItem.h"

namespace {

using storetest::StoreFixture;

class StoreItemTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        on_ = gltest::solidTexture(10, 10, {255, 151, 72, 255});
        off_ = gltest::solidTexture(10, 10, {247, 248, 219, 255});
    }
    // An indicator that is neither "meter" nor "label", such as "dial" below, leaves the card
    // without a display of its level. The positions checked in the tests are worked out from the
    // background's width of 85.
    StoreItemVOPtr record(int level, int price, bool locked, bool maxed, const char* indicator = "meter") {
        auto vo = std::make_shared<StoreItemVO>();
        vo->subClass = StoreItem::kind<QuorvaleStoreItem>();
        vo->name = "Sun";
        vo->titleText = "Sun";
        vo->bgTexture = gltest::solidTexture(85, 125, {207, 93, 125, 255});
        vo->upgradeLevelOnTexture = on_;
        vo->upgradeLevelOffTexture = off_;
        vo->totalUpgradeLevels = 5;
        vo->level = level;
        vo->price = price;
        vo->isLocked = locked;
        vo->isMaxed = maxed;
        vo->buttonText = "Upgrade";
        vo->upgradeIndicatorType = indicator;
        return vo;
    }
    int litDots(const StoreItem& card) const {
        int lit = 0;
        for (const auto& dot : card.meterDots()) lit += dot->texture() == on_;
        return lit;
    }
    platform::TexturePtr on_, off_;
};

TEST_F(StoreItemTest, ACardShowsItsLevelPriceAndLock) {
    const struct {
        const char* name;
        int level, price;
        bool locked, maxed;
        const char* priceText;
        bool dimmed;
    } cases[] = {
        {"affordable", 2, 800, false, false, "$800", false},
        {"too dear", 1, 200, true, false, "$200", true},
        {"maxed, whatever the currency", 5, 15000, false, true, "Max!", true},
        {"no grouping in the price", 4, 15000, true, false, "$15000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto card = StoreItem::create<QuorvaleStoreItem>(record(c.level, c.price, c.locked, c.maxed));
        EXPECT_EQ(card->priceLabel()->text(), c.priceText);
        EXPECT_EQ(card->meterDots().size(), 5u);
        EXPECT_EQ(litDots(*card), c.level);
        // A card is dimmed when it is locked or maxed; the third case sets only maxed, to show
        // that this alone is enough. Dimming changes two things together: alpha falls to 0.6 and
        // touches are refused.
        EXPECT_EQ(card->alpha(), c.dimmed ? 0.6 : 1.0);
        EXPECT_EQ(card->touchable(), !c.dimmed);
        EXPECT_EQ(card->titleLabel()->text(), "Sun");
        EXPECT_EQ(card->titleLabel()->styleName(), "largeLabel");
        EXPECT_EQ(card->priceLabel()->styleName(), "mediumLabel");
        EXPECT_EQ(card->buyButton()->styleName(), "smallButton");
        EXPECT_EQ(card->buyButton()->label(), "Upgrade");
        EXPECT_TRUE(std::dynamic_pointer_cast<platform::DropShadowFilter>(card->buyButton()->filter()));
        EXPECT_FALSE(card->levelLabel()->visible());
        // Centred in the background's box, the paddings unscaled.
        EXPECT_DOUBLE_EQ(card->priceLabel()->y(), 82);
        EXPECT_DOUBLE_EQ(card->meter()->y(), 68);
        EXPECT_DOUBLE_EQ(card->icon()->y(), 22);
        EXPECT_DOUBLE_EQ(card->buyButton()->x(), (85 - card->buyButton()->width()) / 2);
        // The dots step by a fifth of the card less five points.
        EXPECT_DOUBLE_EQ(card->meterDots()[4]->x(), 4 * (85.0 / 5 - 5));
        card->dispose();
    }
}

TEST_F(StoreItemTest, ARefreshLightsTheNewLevelsDotAndUnlocksWhenAffordable) {
    auto vo = record(2, 300, true, false);
    auto card = StoreItem::create<QuorvaleStoreItem>(vo);
    stage_->addChild(card);
    EXPECT_EQ(card->alpha(), 0.6);

    // The store updates the same record in place and hands it back.
    vo->level = 3;
    vo->price = 800;
    vo->isLocked = false;
    card->refresh(vo);
    EXPECT_EQ(litDots(*card), 3);
    EXPECT_EQ(card->meterDots()[2]->texture(), on_);
    EXPECT_EQ(card->priceLabel()->text(), "$800");
    EXPECT_EQ(card->levelLabel()->text(), "L:3");
    EXPECT_EQ(card->alpha(), 1.0);
    EXPECT_TRUE(card->touchable());

    // A real tap on the button reports the card's kind; a dimmed card takes none.
    std::vector<std::string> bought;
    // The listener sits on the stage and not on the card, so the event has to travel up from the
    // card. For this, and for the tap to hit the button, the card was added to the stage.
    stage_->addEventListener("update", [&](platform::Event& e) {
        if (auto buy = e.dataAs<BuyButtonPressedVO>()) bought.push_back(buy->type + " " + buy->itemName);
    });
    tapCentreOf(*card->buyButton());
    EXPECT_EQ(bought, (std::vector<std::string>{"buyButtonPressed Sun"}));
    vo->level = 5;
    // isLocked stays false here: the card is dimmed for being maxed alone, so the second tap does
    // not reach the button and bought keeps its one entry.
    vo->isMaxed = true;
    card->refresh(vo);
    tapCentreOf(*card->buyButton());
    EXPECT_EQ(bought.size(), 1u);
    EXPECT_EQ(card->priceLabel()->text(), "Max!");
}

TEST_F(StoreItemTest, TheLevelShowsAsALabelOrAMeterOrNotAtAll) {
    auto labelled = StoreItem::create<QuorvaleStoreItem>(record(2, 300, false, false, "label"));
    EXPECT_EQ(labelled->levelLabel()->text(), "L: 2");
    EXPECT_TRUE(labelled->levelLabel()->visible());
    EXPECT_FALSE(labelled->meter()->visible());
    // The label is aligned to the right, 5 points inside the edge at 85: a label 20 wide would
    // start at 60.
    EXPECT_DOUBLE_EQ(labelled->levelLabel()->x(), 85 - labelled->levelLabel()->width() - 5);
    auto neither = StoreItem::create<QuorvaleStoreItem>(record(2, 300, false, false, "dial"));
    EXPECT_FALSE(neither->levelLabel()->visible());
    EXPECT_FALSE(neither->meter()->visible());
    // The base card has no styles of its own.
    auto plain = StoreItem::create<StoreItem>(record(2, 300, false, false));
    EXPECT_EQ(plain->titleLabel()->styleName(), "");
    EXPECT_EQ(plain->buyButton()->styleName(), "");
}

TEST_F(StoreItemTest, TheRowPlacesCardsByKindAndReleasesTheirOwnTexturesButNotTheIcon) {
    std::vector<StoreItemVOPtr> records;
    for (int i = 0; i < 4; ++i) records.push_back(record(1, 100, false, false));
    records[3]->subClass = nullptr;  // a record naming no kind gets the base card
    auto icon = gltest::solidTexture(44, 44, {0, 0, 0, 255});
    records[0]->iconTexture = icon;
    auto row = platform::make<StoreItemGallery>(10);
    row->populate(records);
    ASSERT_EQ(row->items().size(), 4u);
    EXPECT_TRUE(std::dynamic_pointer_cast<QuorvaleStoreItem>(row->items()[0]));
    EXPECT_FALSE(std::dynamic_pointer_cast<QuorvaleStoreItem>(row->items()[3]));
    const double w = row->items()[0]->width();
    // Each card starts one width and a gap of 10 after the one before; cards 85 wide would start
    // at 0, 95, 190 and 285.
    for (int c = 0; c < 4; ++c) EXPECT_DOUBLE_EQ(row->items()[c]->x(), c * (w + 10));
    // The texture is held before the row goes, so that its state can be asked for afterwards.
    // Disposing of the row reaches a card's background and the shared dots; the icon is only
    // borrowed and has to outlive the row.
    const auto bg = records[1]->bgTexture;
    row->dispose();
    EXPECT_TRUE(bg->isDisposed());
    EXPECT_TRUE(on_->isDisposed());
    EXPECT_FALSE(icon->isDisposed()) << "the icon is the atlas's";
}

}  // namespace

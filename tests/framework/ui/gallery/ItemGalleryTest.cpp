#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ui/gallery/Item.h"
#include "framework/ui/gallery/ItemGallery.h"
#include "framework/ui/gallery/ItemGalleryEvent.h"
#include "framework/ui/gallery/ItemSelectedVO.h"
#include "platform/app/Environment.h"
#include "platform/app/TouchProcessor.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/ui/TextButton.h"

namespace {

// A tile of a fixed size, so that places can be checked; it notes what refresh gave it.
class BoxItem : public Item {
public:
    using Item::Item;
    std::vector<ItemVOPtr> refreshed;
    void refresh(const ItemVOPtr& vo) override { refreshed.push_back(vo); }

protected:
    void construct() override { addChild(platform::make<platform::Quad>(40, 30)); }
};

ItemVOPtr record(std::string name, bool locked = false, bool centered = false, bool box = true) {
    auto vo = std::make_shared<ItemVO>();
    vo->name = std::move(name);
    vo->isLocked = locked;
    vo->isCentered = centered;
    if (box) vo->subClass = Item::kind<BoxItem>();
    return vo;
}

std::vector<ItemVOPtr> records(int n, bool centered = false) {
    std::vector<ItemVOPtr> list;
    for (int i = 0; i < n; ++i) list.push_back(record("r" + std::to_string(i), false, centered));
    return list;
}

// A gallery on a stage, with what it dispatched written down.
class ItemGalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage_ = platform::make<platform::Stage>(512, 384);
        platform::Environment::current().stage = stage_;
        touches_.setStage(stage_);
        gallery_ = ItemGallery::create<ItemGallery>(2, 4);
        stage_->addChild(gallery_);
        gallery_->setPosition(30, 20);
        for (const char* type :
             {ItemGalleryEvent::NEXT_ITEM_BUTTON_PRESSED, ItemGalleryEvent::PREVIOUS_ITEM_BUTTON_PRESSED}) {
            gallery_->addEventListener(type, [this](platform::Event& e) {
                // The page has not changed yet when the event goes out.
                sent_.push_back(e.type() + "@" + std::to_string(gallery_->currentDisplayIndex()));
            });
        }
        // Selections bubble: heard on the stage.
        stage_->addEventListener(ItemGalleryEvent::ITEM_SELECTED, [this](platform::Event& e) {
            auto vo = e.dataAs<ItemSelectedVO>();
            sent_.push_back(std::string("itemSelected ") + (vo && vo->itemVO ? vo->itemVO->name : "?") +
                            (vo && vo->type.empty() ? "" : " typed"));
        });
    }
    void TearDown() override { platform::Environment::current() = saved_; }

    void tap(double x, double y) {
        touches_.pointerDown(x, y);
        touches_.pointerUp(x, y);
    }
    void tapCentreOf(const platform::DisplayObject& object) {
        auto b = object.getBounds(nullptr);
        tap(b.x + b.width / 2, b.y + b.height / 2);
    }
    static void press(platform::TextButton& button) {
        button.press();
        button.release(true);
    }

    platform::Environment saved_ = platform::Environment::current();
    std::shared_ptr<platform::Stage> stage_;
    platform::TouchProcessor touches_;
    std::shared_ptr<ItemGallery> gallery_;
    std::vector<std::string> sent_;
};

TEST_F(ItemGalleryTest, TilesFillRowsThenColumnsEachPlacedByItsOwnSize) {
    // Uncentred and centred records side by side, and one without a tile kind.
    auto list = records(5);
    list.push_back(record("centred", false, true));
    list.push_back(record("plain", false, false, false));
    gallery_->populate(list);

    auto tiles = gallery_->items();
    ASSERT_EQ(tiles.size(), 7u);
    struct Place {
        double x, y, pivotX, pivotY;
    };
    const Place expected[] = {
        {0, 0, 0, 0},
        {50, 0, 0, 0},
        {100, 0, 0, 0},
        {150, 0, 0, 0},
        {0, 40, 0, 0},
        // position 5: row 1, column 1, moved by half its size about a centred pivot
        {1 * 50 + 20, 1 * 40 + 15, 20, 15},
        // a plain Item has no size: its cell is at c * (0 + 10), r * (0 + 10)
        {20, 10, 0, 0},
    };
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(tiles[i]->x(), expected[i].x);
        EXPECT_DOUBLE_EQ(tiles[i]->y(), expected[i].y);
        EXPECT_DOUBLE_EQ(tiles[i]->pivotX(), expected[i].pivotX);
        EXPECT_DOUBLE_EQ(tiles[i]->pivotY(), expected[i].pivotY);
        EXPECT_EQ(gallery_->recordOf(tiles[i].get()), list[i]);
    }
    EXPECT_TRUE(dynamic_cast<BoxItem*>(tiles[5].get()));
    EXPECT_FALSE(dynamic_cast<BoxItem*>(tiles[6].get()));
    EXPECT_EQ(tiles[6]->numChildren(), 0);

    // The container lies lowest, then next, then previous.
    EXPECT_EQ(gallery_->getChildAt(0), gallery_->itemContainer().get());
    EXPECT_EQ(gallery_->getChildAt(1), gallery_->nextButton().get());
    EXPECT_EQ(gallery_->getChildAt(2), gallery_->previousButton().get());
    EXPECT_EQ(gallery_->nextButton()->styleName(), "default-forward-button");
    EXPECT_EQ(gallery_->previousButton()->styleName(), "default-back-button");
    EXPECT_DOUBLE_EQ(gallery_->nextButton()->width(), 15);
}

TEST_F(ItemGalleryTest, PagingButtonsShowOnlyWhereThereIsAPageToGoTo) {
    const struct {
        int records;
        bool next;
    } firstPage[] = {{0, false}, {8, false}, {9, true}, {16, true}};
    for (const auto& c : firstPage) {
        SCOPED_TRACE(c.records);
        auto gallery = ItemGallery::create<ItemGallery>(2, 4);
        gallery->populate(records(c.records));
        EXPECT_EQ(gallery->items().size(), static_cast<std::size_t>(std::min(c.records, 8)));
        EXPECT_FALSE(gallery->previousButton()->visible());
        EXPECT_EQ(gallery->nextButton()->visible(), c.next);
    }

    // Nine records: the second page holds the ninth alone.
    gallery_->populate(records(9));
    std::weak_ptr<Item> firstTile = gallery_->items().front();
    press(*gallery_->nextButton());
    EXPECT_EQ(sent_, std::vector<std::string>{"nextItemButtonPressed@0"});
    ASSERT_EQ(gallery_->items().size(), 1u);
    EXPECT_EQ(gallery_->recordOf(gallery_->items()[0].get())->name, "r8");
    EXPECT_DOUBLE_EQ(gallery_->items()[0]->x(), 0);
    EXPECT_TRUE(gallery_->previousButton()->visible());
    EXPECT_FALSE(gallery_->nextButton()->visible());
    // The page's old tiles were taken off, not released by the gallery.
    EXPECT_TRUE(firstTile.expired() || !firstTile.lock()->isDisposed());

    press(*gallery_->previousButton());
    EXPECT_EQ(sent_.back(), "previousItemButtonPressed@8");
    EXPECT_EQ(gallery_->items().size(), 8u);
    EXPECT_FALSE(gallery_->previousButton()->visible());
    EXPECT_TRUE(gallery_->nextButton()->visible());

    // Sixteen records: the last page is exactly full and offers no next.
    gallery_->showItems(records(16));
    press(*gallery_->nextButton());
    EXPECT_EQ(gallery_->items().size(), 8u);
    EXPECT_FALSE(gallery_->nextButton()->visible());
    EXPECT_TRUE(gallery_->previousButton()->visible());
    // A new list keeps the page being shown.
    gallery_->showItems(records(12));
    EXPECT_EQ(gallery_->currentDisplayIndex(), 8);
    EXPECT_EQ(gallery_->items().size(), 4u);
}

TEST_F(ItemGalleryTest, ABeganTouchOnAnOpenTileSelectsItsRecordEveryTime) {
    gallery_->populate({record("open"), record("locked", true)});
    auto tiles = gallery_->items();
    ASSERT_EQ(tiles.size(), 2u);

    tapCentreOf(*tiles[1]);
    EXPECT_TRUE(sent_.empty()) << "a locked tile selects nothing";

    // Only the began phase counts: a touch that merely moves or ends over the tile is ignored.
    auto b = tiles[0]->getBounds(nullptr);
    touches_.pointerMove(b.x + 5, b.y + 5);
    EXPECT_TRUE(sent_.empty());
    platform::Touch ended;
    ended.phase = platform::TouchPhase::Ended;
    ended.globalX = b.x + 5;
    ended.globalY = b.y + 5;
    ended.target = tiles[0]->getChildAt(0)->weakFromThis();
    platform::TouchEvent endedEvent({ended});
    tiles[0]->getChildAt(0)->dispatchEvent(endedEvent);
    EXPECT_TRUE(sent_.empty());

    tapCentreOf(*tiles[0]);
    tapCentreOf(*tiles[0]);
    EXPECT_EQ(sent_, (std::vector<std::string>{"itemSelected open", "itemSelected open"}));

    // Once disposed the gallery hears nothing.
    gallery_->dispose();
    sent_.clear();
    platform::Touch began = ended;
    began.phase = platform::TouchPhase::Began;
    platform::TouchEvent beganEvent({began});
    tiles[0]->getChildAt(0)->dispatchEvent(beganEvent);
    EXPECT_TRUE(sent_.empty());
}

TEST_F(ItemGalleryTest, RefreshHandsRecordsFromTheListsStartToTheTilesThatExist) {
    gallery_->populate(records(9));
    press(*gallery_->nextButton());  // one tile on the second page
    auto update = records(3);
    gallery_->refresh(update);
    auto tiles = gallery_->items();
    ASSERT_EQ(tiles.size(), 1u);
    auto* box = dynamic_cast<BoxItem*>(tiles[0].get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->refreshed, std::vector<ItemVOPtr>{update[0]});

    // A list longer than the page reaches the page's tiles only.
    press(*gallery_->previousButton());
    gallery_->refresh(records(20));
    for (const auto& tile : gallery_->items())
        EXPECT_EQ(dynamic_cast<BoxItem*>(tile.get())->refreshed.size(), 1u);
}

}  // namespace

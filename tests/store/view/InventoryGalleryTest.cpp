/*
 * Tests the store's flower gallery on its own, with no store model behind it. records() makes the
 * tile records, all sharing the texture of one disc, and gallery() puts an empty gallery of six
 * tiles a page on the stage. populate() builds the first page and its reveal, refresh() rebuilds
 * the current page from another list, and run() moves time on so that the tweens can be checked
 * between steps. Each test disposes of its galleries itself, while the disc stays with the
 * fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/ui/gallery/InventoryItemVO.h"
#include "framework/utils/DisplayObjectUtils.h"
#include "game/view/animatedElements/garden/Flower.h"
#include "platform/display/Quad.h"
#include "platform/particles/ParticleSystem.h"
#include "store/StoreTestSupport.h"
#include "store/view/QuorvaleInventoryItem.h"
#include "store/view/QuorvaleInventoryItemGallery.h"

namespace {

using storetest::makeFlower;
using storetest::StoreFixture;

class InventoryGalleryTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        disc_ = DisplayObjectUtils::createCircle(27, 0xF7F8DB, false);
    }
    // firstIndex picks other flowers for a second list: records(2, 5) takes flowers 5 and 6,
    // neither of which is in records(3).
    std::vector<ItemVOPtr> records(int n, int firstIndex = 0) {
        std::vector<ItemVOPtr> list;
        for (int i = 0; i < n; ++i) {
            auto vo = std::make_shared<InventoryItemVO>();
            vo->subClass = Item::kind<QuorvaleInventoryItem>();
            vo->data = makeFlower(firstIndex + i);
            vo->bgTexture = dynamic_cast<platform::Image*>(disc_->getChildAt(0))->texture();
            list.push_back(vo);
        }
        return list;
    }
    std::shared_ptr<QuorvaleInventoryItemGallery> gallery() {
        auto g = ItemGallery::create<QuorvaleInventoryItemGallery>(2, 3, 10);
        stage_->addChild(g);
        return g;
    }
    static std::shared_ptr<QuorvaleInventoryItem> tile(const ItemGallery& g, std::size_t i) {
        return std::dynamic_pointer_cast<QuorvaleInventoryItem>(g.items().at(i));
    }

    std::shared_ptr<platform::Sprite> disc_;
};

TEST_F(InventoryGalleryTest, PagesOfSixWithPagingButtonsOnlyWhereThereIsAPageToGoTo) {
    auto g = gallery();
    EXPECT_EQ(g->nextButton()->styleName(), "customForwardButton");
    EXPECT_EQ(g->previousButton()->styleName(), "customBackButton");
    EXPECT_EQ(g->nextButton()->x(), 150);
    EXPECT_EQ(g->previousButton()->x(), 10);
    EXPECT_EQ(g->nextButton()->y(), 135);
    auto seven = records(7);
    g->populate(seven);
    EXPECT_EQ(g->items().size(), 6u);
    EXPECT_TRUE(g->nextButton()->visible());
    EXPECT_FALSE(g->previousButton()->visible());
    press(*g->nextButton());
    EXPECT_EQ(g->items().size(), 1u);
    EXPECT_FALSE(g->nextButton()->visible());
    EXPECT_TRUE(g->previousButton()->visible());
    EXPECT_EQ(g->nextButton()->x(), 150) << "the buttons keep their places";

    // The only flower of the last page sold: that page stays, empty, with the way back.
    seven.pop_back();
    // The second page starts at record 6 and the list now has six, numbered 0 to 5, so nothing is
    // left to show on it.
    g->refresh(seven);
    EXPECT_TRUE(g->items().empty());
    EXPECT_TRUE(g->previousButton()->visible());
    EXPECT_FALSE(g->nextButton()->visible());

    auto six = gallery();
    // Exactly one full page is the edge case: the sixth record must not call for a next button.
    six->populate(records(6));
    EXPECT_EQ(six->items().size(), 6u);
    EXPECT_FALSE(six->nextButton()->visible());
    EXPECT_FALSE(six->previousButton()->visible());
    g->dispose();
    six->dispose();
}

TEST_F(InventoryGalleryTest, EveryFlowerFillsThreeQuartersOfItsDisc) {
    auto g = gallery();
    g->populate(records(6));
    for (std::size_t i = 0; i < 6; ++i) {
        auto t = tile(*g, i);
        ASSERT_TRUE(t && t->flower());
        EXPECT_NEAR(t->flower()->width(), t->background()->width() * 0.75, 1e-6) << i;
        EXPECT_DOUBLE_EQ(t->flower()->x(), t->background()->width() / 2);
        EXPECT_EQ(t->particleSystem()->x(), t->flower()->x());
        EXPECT_EQ(t->particleSystem()->maxCapacity(), 20);
        EXPECT_EQ(t->getChildIndex(t->flower().get()), t->numChildren() - 1) << "the flower on top";
    }
    g->dispose();
}

TEST_F(InventoryGalleryTest, TheFirstBuildRevealsTheFirstTwoFlowersWithABurstAndNothingLaterDoes) {
    auto g = gallery();
    g->populate(records(3));
    auto first = tile(*g, 0), second = tile(*g, 1), third = tile(*g, 2);
    EXPECT_EQ(first->flower()->alpha(), 0);
    EXPECT_EQ(second->flower()->alpha(), 0);
    EXPECT_EQ(third->flower()->alpha(), 1) << "beyond the second, at once";
    // The checks bracket the two starts: the first burst begins between 0.45 and 0.55 s, the
    // second between 0.55 and 0.8 s. A change of the delays has to stay inside these gaps or move
    // the numbers here.
    run(0.45);
    EXPECT_FALSE(first->particleSystem()->isEmitting());
    run(0.1);  // 0.55 s
    EXPECT_TRUE(first->particleSystem()->isEmitting());
    EXPECT_GT(first->flower()->alpha(), 0);
    EXPECT_FALSE(second->particleSystem()->isEmitting());
    run(0.25);  // 0.8 s
    EXPECT_TRUE(second->particleSystem()->isEmitting());
    EXPECT_GT(first->particleSystem()->numParticles(), 0);
    run(1);  // 1.8 s: the first is fully shown, the stars have stopped
    EXPECT_EQ(first->flower()->alpha(), 1);
    EXPECT_FALSE(first->particleSystem()->isEmitting());
    run(0.1);
    EXPECT_EQ(second->flower()->alpha(), 1);

    // Pages built later appear at once.
    g->refresh(records(2, 5));
    EXPECT_EQ(tile(*g, 0)->flower()->alpha(), 1);
    EXPECT_EQ(platform::TweenKit::numTweens(), 0);
    g->dispose();
}

// A sale or a page turn just after the store opens drops the tiles whose
// reveal is still waiting: it must end with them, not start on released ones.
TEST_F(InventoryGalleryTest, ARebuildBeforeTheRevealEndsTheDroppedTilesRevealAndReleasesThem) {
    auto g = gallery();
    g->populate(records(7));
    // The tile, its flower and the receptacle are held here so that they can still be examined
    // after the gallery has let go of them.
    auto dropped = tile(*g, 0);
    auto flower = dropped->flower();
    auto receptacle = flower->receptacle();
    run(0.2);
    press(*g->nextButton());
    EXPECT_TRUE(dropped->isDisposed());
    EXPECT_TRUE(receptacle->isDisposed()) << "the dropped flower's textures are released";
    EXPECT_EQ(platform::TweenKit::numTweens(), 0);
    const auto stars = dropped->particleSystem();
    EXPECT_FALSE(stars);
    dropped->playBurst();  // harmless on a disposed tile
    // The whole reveal takes less than 2 s in the test above, so a tween that had survived would
    // have shown the flower by now.
    run(2);
    EXPECT_EQ(flower->alpha(), 0) << "the dropped flower's fade never started";
    g->dispose();
}

TEST_F(InventoryGalleryTest, DisposalReleasesTheTilesFlowersAndStars) {
    const int before = platform::Texture::liveCount();
    {
        auto g = gallery();
        g->populate(records(6));
        auto first = tile(*g, 0);
        auto receptacle = first->flower()->receptacle();
        auto starsTexture = first->particleSystem()->texture();
        g->dispose();
        g->dispose();  // safe to repeat
        EXPECT_TRUE(receptacle->isDisposed());
        EXPECT_TRUE(starsTexture->isDisposed());
        EXPECT_FALSE(dynamic_cast<platform::Image*>(disc_->getChildAt(0))->texture()->isDisposed())
            << "the disc is the store view's";
        // Leaving the stage and the end of this block both matter for the count below: pointers
        // held in either place would keep the gallery alive.
        stage_->removeChildren();
    }
    run(0.1);
    EXPECT_LE(platform::Texture::liveCount(), before);
}

}  // namespace

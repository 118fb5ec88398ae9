/*
 * Checks the level tile on its own, then a two by four gallery of such tiles on a stage. The tile
 * tests call the factory held in a record's subClass directly, while the gallery fixture passes
 * eight records to populate and reads the finished tiles back. Time in the gallery tests moves
 * only when a test steps frames, so a tap can land at an exact moment of an entrance, lift or
 * shake. Selections come back as events heard on the stage and are collected in one list. The
 * environment, the main juggler and the tween registry are shared beyond a single fixture, which
 * is why the environment is put back and tests look for leftover tweens.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ui/gallery/ItemGalleryEvent.h"
#include "framework/ui/gallery/LevelMarquee.h"
#include "framework/ui/gallery/LevelMarqueeGallery.h"
#include "framework/ui/gallery/LevelMarqueeScoreType.h"
#include "framework/ui/gallery/LevelSelectedVO.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/Environment.h"
#include "platform/app/TouchProcessor.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextButton.h"

namespace {

platform::TexturePtr picture(int w, int h) {
    // Four bytes per pixel, all 255, give an opaque white picture. The cast comes first so that
    // the whole product is computed as size_t.
    return platform::Texture::fromPixels(std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 255),
                                         w, h, 1.0);
}

LevelMarqueeVOPtr levelRecord(int level, bool locked, int highScore = 0,
                              const char* scoring = LevelMarqueeScoreType::SCORING_TYPE_PERCENTAGE) {
    // Built on the first call and shared by later records. The sizes are part of the tests: the
    // expected positions below are worked out from a 100 x 100 background, a 40 x 48 padlock and
    // 22 x 21 stars.
    static const auto bg = picture(100, 100), lock = picture(40, 48), on = picture(22, 21),
                      off = picture(22, 21);
    auto vo = std::make_shared<LevelMarqueeVO>();
    vo->subClass = Item::kind<LevelMarquee>();
    vo->bgTexture = bg;
    vo->lockTexture = lock;
    vo->starOnTexture = on;
    vo->starOffTexture = off;
    vo->scoringType = scoring;
    vo->level = level;
    vo->isLocked = locked;
    // Centred tiles are placed by their middle, so a gallery tile's y is its row offset plus 50,
    // and scaling it leaves y unchanged.
    vo->isCentered = true;
    vo->highScore = highScore;
    return vo;
}

std::shared_ptr<LevelMarquee> tileOf(const LevelMarqueeVOPtr& vo) {
    // The static cast is unchecked and holds only because levelRecord sets subClass to the
    // LevelMarquee kind.
    return std::static_pointer_cast<LevelMarquee>(vo->subClass(vo));
}

TEST(LevelMarqueeTest, ALockedTileShowsItsPadlockAloneAndAnOpenOneItsNumberAndResult) {
    auto locked = tileOf(levelRecord(3, true, 90));
    EXPECT_TRUE(locked->locked());
    ASSERT_EQ(locked->numChildren(), 2);
    ASSERT_TRUE(locked->padlock());
    // The record carries a high score of 90, yet being locked wins: neither number, score nor
    // stars are built.
    EXPECT_FALSE(locked->levelLabel() || locked->scoreLabel() || locked->starContainer());
    // The padlock is centred on the background: (100 - 40) / 2 = 30 across and (100 - 48) / 2 = 26
    // down.
    EXPECT_DOUBLE_EQ(locked->padlock()->x(), 30);
    EXPECT_DOUBLE_EQ(locked->padlock()->y(), 26);

    auto open = tileOf(levelRecord(7, false, 83));
    EXPECT_FALSE(open->locked());
    ASSERT_TRUE(open->levelLabel() && open->scoreLabel());
    EXPECT_FALSE(open->padlock());
    EXPECT_EQ(open->levelLabel()->text(), "7");
    // The number's middle sits 5 above the tile's middle at 50; the score line's lower edge lies
    // 35 above the tile's bottom.
    EXPECT_DOUBLE_EQ(open->levelLabel()->y(), 50 - open->levelLabel()->height() / 2 - 5);
    EXPECT_EQ(open->scoreLabel()->text(), "Accuracy: 83%");
    EXPECT_DOUBLE_EQ(open->scoreLabel()->y(), 100 - open->scoreLabel()->height() - 35);
    // Centred on the tile's bounds as they are when the label goes in.
    EXPECT_DOUBLE_EQ(open->scoreLabel()->x(), open->width() / 2 - open->scoreLabel()->width() / 2);

    // A score type the tile does not know shows no result.
    auto odd = tileOf(levelRecord(2, false, 50, "scoringTypeRainbows"));
    EXPECT_TRUE(odd->levelLabel());
    EXPECT_FALSE(odd->scoreLabel() || odd->starContainer());
}

TEST(LevelMarqueeTest, StarsLightOneForEachPointOfTheResultUpToThree) {
    const struct {
        int highScore;
        int lit;
    } cases[] = {{0, 0}, {2, 2}, {3, 3}, {5, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.highScore);
        auto tile = tileOf(levelRecord(1, false, c.highScore, LevelMarqueeScoreType::SCORING_TYPE_STARS));
        ASSERT_TRUE(tile->starContainer());
        EXPECT_FALSE(tile->scoreLabel());
        const auto& stars = *tile->starContainer();
        // Three unlit and three lit stars exist whatever the result is; only the visibility of the
        // lit ones changes, so the count below goes by visible().
        ASSERT_EQ(stars.numChildren(), 6);
        int lit = 0;
        for (int i = 0; i < 3; ++i) {
            auto* off = stars.getChildByName("starOff" + std::to_string(i));
            auto* on = stars.getChildByName("starOn" + std::to_string(i));
            ASSERT_TRUE(off && on);
            // Stars are 22 wide and start 24 apart, which leaves a gap of 2.
            EXPECT_DOUBLE_EQ(off->x(), i * 24.0);
            EXPECT_GT(stars.getChildIndex(on), stars.getChildIndex(off)) << "the lit star lies above";
            lit += on->visible();
        }
        EXPECT_EQ(lit, c.lit);
        EXPECT_DOUBLE_EQ(stars.y(), 100 - 21 - 7);
    }
}

// The framework's level gallery on a stage, with its selections written down.
class LevelMarqueeGalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage_ = platform::make<platform::Stage>(512, 384);
        platform::Environment::current().stage = stage_;
        touches_.setStage(stage_);
        gallery_ = ItemGallery::create<LevelMarqueeGallery>(2, 4);
        stage_->addChild(gallery_);
        gallery_->setPosition(40, 60);
        stage_->addEventListener(ItemGalleryEvent::ITEM_SELECTED, [this](platform::Event& e) {
            auto vo = e.dataAs<LevelSelectedVO>();
            // A payload of another type, or one that carries an itemVO, is recorded as -1, so it
            // shows up as a wrong level instead of being dropped.
            selected_.push_back(vo && !vo->itemVO ? vo->levelSelected : -1);
        });
        std::vector<ItemVOPtr> list;
        // Levels 1 and 2 are open, 3 to 8 locked. Tile indexes are one less than levels: tiles_[1]
        // is level 2, tiles_[5] the locked level 6.
        for (int level = 1; level <= 8; ++level) list.push_back(levelRecord(level, level > 2));
        gallery_->populate(list);
        tiles_ = gallery_->items();
    }
    void TearDown() override { platform::Environment::current() = saved_; }
    // Steps the stage and the main juggler together by a sixtieth of a second, so n frames are n /
    // 60 s: 90 frames make 1.5 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            stage_->advanceTime(1.0 / 60);
            platform::Juggler::main().advanceTime(1.0 / 60);
        }
    }
    void tap(const platform::DisplayObject& tile) {
        // The bounds are read at the moment of the tap, so a tile that is still moving or scaled
        // is hit in its middle.
        auto b = tile.getBounds(nullptr);
        touches_.pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        touches_.pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    }

    // Copied when the fixture is constructed, before SetUp replaces the stage, so calling SetUp
    // again does not overwrite it.
    platform::Environment saved_ = platform::Environment::current();
    std::shared_ptr<platform::Stage> stage_;
    platform::TouchProcessor touches_;
    std::shared_ptr<LevelMarqueeGallery> gallery_;
    std::vector<ItemPtr> tiles_;
    std::vector<int> selected_;
};

TEST_F(LevelMarqueeGalleryTest, TilesEnterOneAfterAnotherFromAboveAndSettleAtOneAndAHalfSeconds) {
    ASSERT_EQ(tiles_.size(), 8u);
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tiles_[i]->alpha(), 0);
        // Rest positions are 50 for the first row and 100 + 10 + 50 = 160 for the second; tiles
        // start 20 higher.
        EXPECT_DOUBLE_EQ(tiles_[i]->y(), (i < 4 ? 50 : 160) - 20);
        EXPECT_DOUBLE_EQ(tiles_[i]->scaleX(), 1.15);
        EXPECT_DOUBLE_EQ(tiles_[i]->scaleY(), 1.15);
    }
    // Tile k waits 0.15 k s: after half a second the first four have started, the rest not.
    frames(31);
    // 31 frames are about 0.52 s: tile 3 started at 0.45 s, and tile 4 waits until 0.6 s.
    for (std::size_t i = 0; i < tiles_.size(); ++i) EXPECT_EQ(tiles_[i]->alpha() > 0, i <= 3) << i;
    frames(60);  // just past 1.5 s
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(tiles_[i]->alpha(), 1);
        EXPECT_DOUBLE_EQ(tiles_[i]->y(), i < 4 ? 50 : 160);
        EXPECT_DOUBLE_EQ(tiles_[i]->scaleX(), 1);
    }
    EXPECT_EQ(platform::TweenKit::numTweens(), 0);
    // One page: no paging buttons.
    EXPECT_FALSE(gallery_->nextButton()->visible());
    EXPECT_FALSE(gallery_->previousButton()->visible());
}

TEST_F(LevelMarqueeGalleryTest, AnOpenTileLiftsFromWhereItIsAndSelectsItsLevelWhenTheLiftEnds) {
    frames(6);  // mid-entrance for the first tile
    auto& second = *tiles_[1];
    frames(6);
    // Twelve frames are 0.2 s, so the second tile, which waits 0.15 s, is still on its way down to
    // 50.
    const double startY = second.y();
    tap(second);
    frames(6);
    EXPECT_TRUE(selected_.empty()) << "not before the lift has ended";
    frames(7);
    // Measured from the height at the tap, not from the rest position: the lift has to take over
    // from the unfinished entrance, or y would go on towards 50.
    EXPECT_DOUBLE_EQ(second.y(), startY - 10);
    EXPECT_EQ(selected_, std::vector<int>{2});
    // Then the gallery takes no more touches.
    EXPECT_FALSE(gallery_->isTakingTouches());
    // Long enough for the remaining entrances to finish, so the open first tile is at rest when
    // its tap is ignored.
    frames(90);
    tap(*tiles_[0]);
    frames(20);
    EXPECT_EQ(selected_, std::vector<int>{2});
}

TEST_F(LevelMarqueeGalleryTest, ALockedTileShakesEachTimeAndSelectsNothing) {
    frames(90);
    auto& locked = *tiles_[5];
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        tap(locked);
        // The shake is sampled after every frame and its smallest scale kept. The tolerance below
        // allows for the lowest point falling between two frames.
        double smallest = 1;
        for (int f = 0; f < 14; ++f) {
            frames(1);
            smallest = std::min(smallest, locked.scaleX());
        }
        EXPECT_NEAR(smallest, 0.95, 0.002);
        // 14 frames, about 0.23 s, must cover the whole shake, so the second round starts from
        // full size again.
        EXPECT_DOUBLE_EQ(locked.scaleX(), 1);
        EXPECT_DOUBLE_EQ(locked.scaleY(), 1);
    }
    EXPECT_TRUE(selected_.empty());
    EXPECT_TRUE(gallery_->isTakingTouches());
}

// However the taps on a locked tile fall, during its entrance or on top of a
// running shake, it comes back to its rest pose: full size, in its place.
TEST_F(LevelMarqueeGalleryTest, ALockedTileAlwaysComesBackToItsRestPose) {
    // The sixth tile enters from 0.75 s to 1.2 s (frames 45 to 72).
    const struct {
        const char* what;
        // Frames counted from populate, in ascending order, since the loop advances by the
        // difference: {100, 104, 108} steps 100, 4 and 4, then 92 more to reach 200.
        std::vector<int> tapFrames;
    } cases[] = {
        {"two taps 0.1 s apart", {100, 106}},
        {"two taps 0.05 s apart", {100, 103}},
        {"a tap on the way back", {100, 109}},
        {"three taps", {100, 104, 108}},
        {"a tap mid-entrance", {55}},
        {"a tap before the entrance starts", {20}},
        {"a tap just before it starts and one as it starts", {40, 46}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each case a new stage, gallery and entrance. selected_ is not cleared here, so the
        // check after the loop covers all the cases.
        SetUp();
        auto& locked = *tiles_[5];
        int frame = 0;
        for (int at : c.tapFrames) {
            frames(at - frame);
            frame = at;
            tap(locked);
        }
        frames(200 - frame);
        EXPECT_DOUBLE_EQ(locked.scaleX(), 1);
        EXPECT_DOUBLE_EQ(locked.scaleY(), 1);
        EXPECT_DOUBLE_EQ(locked.y(), 160);
        EXPECT_DOUBLE_EQ(locked.alpha(), 1);
        // A tween left running could still move the tile after its pose was checked, so none may
        // remain.
        EXPECT_EQ(platform::TweenKit::numTweens(), 0);
        stage_->removeChildren(0, -1, true);
    }
    EXPECT_TRUE(selected_.empty());
}

}  // namespace

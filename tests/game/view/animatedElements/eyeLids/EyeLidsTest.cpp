/*
 * Checks the layout and timing of the eyelids against figures worked out again in each test. A Lid
 * is a stretched picture with a container of lash images set along a quadratic curve; an EyeLids
 * holds two of them, the bottom one flipped, and tweens both lids and their lashes. Tests start a
 * blink or an aperture, move time on with run() and read positions at a chosen moment. A lid owns
 * its lash textures but borrows its picture, so dispose() has to release the first and spare the
 * second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "framework/utils/MathUtils.h"
#include "game/view/animatedElements/EyeTestSupport.h"
#include "game/view/animatedElements/eyeLids/EyeLids.h"
#include "game/view/animatedElements/eyeLids/Lid.h"
#include "platform/display/Quad.h"
#include "platform/textures/Texture.h"

namespace {

using eyetest::EyeFixture;
using LidTest = EyeFixture;
using EyeLidsTest = EyeFixture;

TEST_F(LidTest, StretchesThePictureAcrossTheStageAndSizesTheCurveFromIt) {
    auto picture = Assets::MANAGER.getTexture("lid");
    ASSERT_TRUE(picture);
    auto lid = platform::make<Lid>();
    EXPECT_EQ(lid->numLashes(), Lid::DEFAULT_NUM_LASHES);
    const double scale = W / picture->width();
    EXPECT_DOUBLE_EQ(lid->lidScale(), scale);
    EXPECT_NEAR(lid->lid()->width(), W, 1e-9);
    EXPECT_EQ(lid->lidHeight(), static_cast<int>(picture->height() * scale));
    EXPECT_EQ(lid->curveWidth(), 2 * W);
    // The doubling comes before the cut to an integer, so this can exceed twice lidHeight() by
    // one: a scaled height of 100.6 gives 201 here but 100 there.
    const int curveHeight = static_cast<int>(picture->height() * scale * 2);
    EXPECT_EQ(lid->curveHeight(), curveHeight);
    EXPECT_EQ(lid->controlPoint().x, W);
    // Five sixths of the way down the curve's box: a curve height of 201 gives 201 - 33.5 = 167.5,
    // cut to 167.
    EXPECT_EQ(lid->controlPoint().y, static_cast<int>(curveHeight - curveHeight / 6.0));
    // The lashes sit above the picture.
    EXPECT_EQ(lid->getChildIndex(lid->lid().get()), 0);
    EXPECT_EQ(lid->getChildIndex(lid->lashes().get()), 1);
    lid->dispose();
}

TEST_F(LidTest, LashesFollowTheCurveAndLeanFromLeftToRight) {
    // Each lash draws four control-point numbers, then its two position jitters.
    std::vector<double> draws;
    const double jitters[][2] = {{0.0, 0.0}, {0.999999, 0.999999}};
    for (int i = 0; i < 12; ++i) {
        for (int k = 0; k < 4; ++k) draws.push_back(0.5);
        draws.push_back(jitters[i % 2][0]);
        draws.push_back(jitters[i % 2][1]);
    }
    // The script must be in place before the lid is built, since building it takes the draws: 12
    // lashes of 6 numbers, 72 in all.
    script(draws);
    auto lid = platform::make<Lid>(12);
    auto& lashes = *lid->lashes();
    ASSERT_EQ(lashes.numChildren(), 12);
    // Lash places are curve points divided by S, and the curve is 2 * W wide, so a scale of S / 2
    // fits the row of lashes to a lid of width W.
    EXPECT_DOUBLE_EQ(lashes.scaleX(), S / 2.0);
    EXPECT_DOUBLE_EQ(lashes.scaleY(), S / 2.0);
    const platform::Point start{0, double(lid->curveHeight())},
        end{double(2 * W), double(lid->curveHeight())};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const double t = i / 12.0;
        auto p = MathUtils::quadraticBezierPoint(t, start, end, lid->controlPoint());
        auto lash = lashes.getChildAt(i);
        const double dx = i % 2 ? 10 : -10, dy = i % 2 ? 1 : -1;
        // The draw of 0.999999 gives an offset of 9.99998 rather than 10, so the tolerance here is
        // wider than for the rotation.
        EXPECT_NEAR(lash->x(), p.x / S + dx, 1e-4);
        EXPECT_NEAR(lash->y(), p.y / S + dy - 6, 1e-4);
        EXPECT_NEAR(lash->rotation(), -0.4 + t, 1e-9);
        EXPECT_DOUBLE_EQ(lash->scaleY(), -1);
        auto* holder = dynamic_cast<platform::DisplayObjectContainer*>(lash);
        ASSERT_TRUE(holder && holder->numChildren() == 1);
        EXPECT_NEAR(lash->pivotX(), holder->getChildAt(0)->width() / 2, 1e-9);
    }
    // The last lash stands short of the right end: 11/12 of the way along.
    EXPECT_LT(lashes.getChildAt(11)->x() * S / 2 + 10, W - 20);
    // The middle lash sits a twelfth of the lid's height above the ends (in the lid's frame).
    const double mid = lashes.getChildAt(6)->y() + 1 + 6, first = lashes.getChildAt(0)->y() + 1 + 6;
    // At t = 0.5 half of the control point's lift counts, so curveHeight / 6 becomes curveHeight /
    // 12, and the lashes' scale halves that again.
    EXPECT_NEAR((first - mid) * S / 2, lid->curveHeight() / 2.0 / 12, 1.0);
    lid->dispose();
}

TEST_F(LidTest, LashesAreLongestAtSevenTenthsAndEachHasItsOwnTexture) {
    auto lid = platform::make<Lid>(10);
    auto& lashes = *lid->lashes();
    std::vector<double> heights;
    std::set<const platform::Texture*> textures;
    for (int i = 0; i < 10; ++i) {
        auto* holder = dynamic_cast<platform::DisplayObjectContainer*>(lashes.getChildAt(i));
        ASSERT_TRUE(holder && holder->numChildren() == 1);
        auto* image = dynamic_cast<platform::Image*>(holder->getChildAt(0));
        ASSERT_TRUE(image);
        heights.push_back(image->height());
        textures.insert(image->texture().get());
    }
    EXPECT_EQ(textures.size(), 10u);
    const auto longest = std::max_element(heights.begin(), heights.end()) - heights.begin();
    // Lash i stands at t = i / 10, so the peak at 0.7 falls on index 7.
    EXPECT_EQ(longest, 7);
    EXPECT_LT(heights[0], heights[5]);
    EXPECT_GT(heights[9], heights[0]);
    lid->dispose();
}

TEST_F(LidTest, LashShapeRunsFromItsBaseToItsTipAndBack) {
    struct Case {
        double multiplier;
    };
    for (Case c : {Case{1.75}, Case{1.05}}) {
        SCOPED_TRACE(c.multiplier);
        auto shape = Lid::createVectorLashShape(c.multiplier);
        const int w = static_cast<int>(W / 40.0 * c.multiplier), h = static_cast<int>(H / 1.5 * c.multiplier);
        auto b = shape->getBounds();
        // The stroke grows with the multiplier too: 1.75 gives a width of 21 and a half of 10.5,
        // 1.05 gives 12.6 and 6.3.
        const double halfStroke = 12 * c.multiplier / 2;
        // The stroke straddles the outline: the tip reaches h plus half of it, the ends w plus half.
        EXPECT_NEAR(b.y + b.height, h + halfStroke, 1.5);
        EXPECT_NEAR(b.x + b.width, w + halfStroke, 1.5);
        EXPECT_NEAR(b.y, -halfStroke, 1.5);
    }
}

TEST_F(LidTest, DisposalReleasesEveryLashTexture) {
    const int before = platform::Texture::liveCount();
    auto lid = platform::make<Lid>(12);
    EXPECT_EQ(platform::Texture::liveCount(), before + 12);
    std::vector<platform::TexturePtr> lashes;
    for (int i = 0; i < 12; ++i) {
        auto* holder = dynamic_cast<platform::DisplayObjectContainer*>(lid->lashes()->getChildAt(i));
        // Owning pointers keep the texture objects around after the lid lets go, so that
        // isDisposed() can still be asked.
        lashes.push_back(dynamic_cast<platform::Image*>(holder->getChildAt(0))->texture());
    }
    auto picture = Assets::MANAGER.getTexture("lid");
    lid->dispose();
    for (const auto& t : lashes) EXPECT_TRUE(t->isDisposed());
    EXPECT_FALSE(picture->isDisposed());
    // These handles go before the last count, or the test itself could keep the lash textures
    // alive.
    lashes.clear();
    lid.reset();
    EXPECT_EQ(platform::Texture::liveCount(), before);
}

TEST_F(EyeLidsTest, OpenLidsShowThirtyPointsAtTheTopAndBottomEdges) {
    auto lids = platform::make<EyeLids>();
    stage_->addChild(lids);
    ASSERT_EQ(lids->numChildren(), 2);
    EXPECT_EQ(lids->getChildAt(0), lids->bottomLid().get());
    EXPECT_EQ(lids->getChildAt(1), lids->topLid().get());
    EXPECT_EQ(lids->topLid()->numLashes(), 12);
    EXPECT_EQ(lids->bottomLid()->numLashes(), 12);
    const int lidHeight = lids->topLid()->lidHeight();
    EXPECT_DOUBLE_EQ(lids->openTopY(), -lidHeight + 30);
    EXPECT_DOUBLE_EQ(lids->openBottomY(), H - 30);
    EXPECT_DOUBLE_EQ(lids->topLid()->y(), lids->openTopY());
    EXPECT_DOUBLE_EQ(lids->bottomLid()->y(), H - 30);
    EXPECT_DOUBLE_EQ(lids->bottomLid()->scaleY(), -1);
    // Flipped about this pivot, a local y lands at y() + lidHeight - local y. The lash edge, at
    // lidHeight, thus falls on H - 30 and the opposite edge lies lidHeight further down, off the
    // stage.
    EXPECT_DOUBLE_EQ(lids->bottomLid()->pivotY(), lidHeight);

    // The pictures' lash edges (their lower edge, flipped for the bottom lid) in stage space.
    auto top = lids->topLid()->lid()->getBounds(stage_.get());
    auto bottom = lids->bottomLid()->lid()->getBounds(stage_.get());
    // lidHeight is cut to an integer while the bounds use the picture's real height, so an edge
    // may be off by up to a point.
    EXPECT_NEAR(top.y + top.height, 30, 1);
    EXPECT_NEAR(bottom.y, H - 30, 1);
    EXPECT_NEAR(top.width, W, 1e-6);
    EXPECT_NEAR(bottom.y + bottom.height, H - 30 + lidHeight, 1);
    lids->dispose();
}

TEST_F(EyeLidsTest, BlinkClosesToNinetyFivePercentAndReturnsExactlyToOpen) {
    auto lids = platform::make<EyeLids>();
    stage_->addChild(lids);
    const double c = H / 2;
    const double lidPictureHeight = lids->topLid()->lid()->height();
    lids->blink();
    // A blink closes for 0.25 s and opens for another 0.25 s; this stops at the turn.
    run(0.25);
    EXPECT_NEAR(lids->topLid()->y(), c * 0.95 + lids->openTopY(), 1e-6);
    // The bottom lid rises by the same 0.95 c: its open place 2 c - 30, less 0.95 c, is 1.05 c -
    // 30.
    EXPECT_NEAR(lids->bottomLid()->y(), c * 0.05 + c - 30, 1e-6);
    // The lash edges overlap by 60 - 0.1 c points.
    const double topEdge = lids->topLid()->y() + lids->topLid()->lidHeight();
    const double bottomEdge = lids->bottomLid()->y();
    // For a c of 200 the top edge is at 190 + 30 = 220 and the bottom edge at 210 - 30 = 180, an
    // overlap of 40.
    EXPECT_NEAR(topEdge - bottomEdge, 60 - 0.1 * c, 1e-6);
    for (const auto& lid : {lids->topLid(), lids->bottomLid()}) {
        // The lashes slide by 0.9 of the closed share of the picture, cut to an integer: a height
        // of 200 gives 171. Meanwhile their scaleY shrinks to 1 - 0.95.
        EXPECT_NEAR(lid->lashes()->y(), static_cast<int>(lidPictureHeight * 0.95 * 0.9), 1e-6);
        EXPECT_NEAR(lid->lashes()->scaleY(), 0.05, 1e-6);
        EXPECT_DOUBLE_EQ(lid->lashes()->scaleX(), S / 2.0);
    }
    // A frame past the end, so that the sum of frame times surely reaches it.
    run(0.25 + 1.0 / 60);
    EXPECT_EQ(platform::TweenKit::numTweens(), 0);
    EXPECT_DOUBLE_EQ(lids->topLid()->y(), lids->openTopY());
    EXPECT_DOUBLE_EQ(lids->bottomLid()->y(), lids->openBottomY());
    for (const auto& lid : {lids->topLid(), lids->bottomLid()}) {
        EXPECT_DOUBLE_EQ(lid->lashes()->y(), 0);
        EXPECT_DOUBLE_EQ(lid->lashes()->scaleY(), S / 2.0);
    }
    lids->dispose();
}

TEST_F(EyeLidsTest, OverlappingBlinksStillEndWithTheLidsOpen) {
    auto lids = platform::make<EyeLids>();
    stage_->addChild(lids);
    // The second blink comes while the lids close (0.1), soon after they turn (0.3) and just
    // before they are open (0.45). If a blink took the current place as the one to return to, the
    // lids would stay partly shut.
    for (double gap : {0.1, 0.3, 0.45}) {
        SCOPED_TRACE(gap);
        lids->blink();
        run(gap);
        lids->blink();
        run(0.1);
        lids->blink();
        run(2);
        EXPECT_EQ(platform::TweenKit::numTweens(), 0);
        EXPECT_NEAR(lids->topLid()->y(), lids->openTopY(), 1e-9);
        EXPECT_NEAR(lids->bottomLid()->y(), lids->openBottomY(), 1e-9);
        for (const auto& lid : {lids->topLid(), lids->bottomLid()}) {
            EXPECT_NEAR(lid->lashes()->y(), 0, 1e-9);
            EXPECT_NEAR(lid->lashes()->scaleY(), S / 2.0, 1e-9);
        }
    }
    lids->dispose();
}

TEST_F(EyeLidsTest, ApertureWithoutYoyoStaysWhereItIsSent) {
    auto lids = platform::make<EyeLids>();
    stage_->addChild(lids);
    const double c = H / 2;
    struct Case {
        double amount;
        double edgeOverlap;  // top lash edge minus bottom lash edge
    };
    // Each lid travels c * amount from its open place, so the overlap is 60 - 2 c (1 - amount).
    // The cases run on the same lids, each starting where the last one ended.
    for (Case k : {Case{1, 60}, Case{0.5, 60 - c}, Case{0, 60 - 2 * c}}) {
        SCOPED_TRACE(k.amount);
        lids->aperture(k.amount);
        run(0.2);
        // The extra second gives a return movement time to show; a blink would be open again by
        // then.
        run(1);
        const double topEdge = lids->topLid()->y() + lids->topLid()->lidHeight();
        EXPECT_NEAR(topEdge - lids->bottomLid()->y(), k.edgeOverlap, 1e-6);
        // The lash scale is 1 - amount itself and not a share of S / 2: 0 when shut, 0.5 halfway,
        // 1 when open.
        EXPECT_NEAR(lids->topLid()->lashes()->scaleY(), 1 - k.amount, 1e-9);
    }
    // Opened by an aperture of 0, the lids are back at their open places.
    EXPECT_NEAR(lids->topLid()->y(), lids->openTopY(), 1e-9);
    EXPECT_NEAR(lids->bottomLid()->y(), lids->openBottomY(), 1e-9);
    lids->dispose();
}

TEST_F(EyeLidsTest, DisposingMidBlinkDropsTheTweensAndTextures) {
    const int before = platform::Texture::liveCount();
    auto lids = platform::make<EyeLids>();
    stage_->addChild(lids);
    lids->blink();
    run(0.1);
    lids->blink();
    stage_->removeChild(lids.get());
    lids->dispose();
    lids.reset();
    // This runs past the end of both blinks with the lids already let go. A tween left behind
    // would touch freed objects, or keep them and their textures alive.
    run(1);
    EXPECT_EQ(platform::Texture::liveCount(), before);
}

}  // namespace

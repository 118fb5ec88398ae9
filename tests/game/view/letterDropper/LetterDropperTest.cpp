#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "framework/core/OrvaneVO.h"
#include "framework/utils/ImageUtils.h"
#include "game/model/levelData/NoteType.h"
#include "game/view/ViewTestSupport.h"
#include "game/view/letterDropper/LetterDropper.h"
#include "platform/anim/Ease.h"
#include "platform/display/Quad.h"
#include "platform/filters/ColorMatrixFilter.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderTarget.h"
#include "platform/textures/Texture.h"
#include "platform/ui/Label.h"
#include "support/Snapshot.h"

using viewtest::DESKTOP;
using viewtest::PHONE;

namespace {

constexpr double FRAME = 1.0 / 60;
constexpr double PI = std::numbers::pi;

// A note as the falling-note model makes it: ten eighth notes to its target,
// and aged by the tick that read it (one eighth) by the token's first frame.
NoteDropVOPtr note(const std::string& letter, int bpm = 120, const char* type = NoteType::SEED,
                   bool right = true) {
    const double eighth = 30.0 / bpm;
    auto vo = std::make_shared<NoteDropVO>(10 * eighth, 2 * eighth);
    vo->scoreNoteVO = std::make_shared<ScoreNoteVO>();
    vo->scoreNoteVO->noteType = type;
    vo->letterText = letter;
    vo->bpm = bpm;
    vo->arrowDirectionRight = right;
    vo->passedTime = eighth;
    return vo;
}

// Judged with the given timing error.
void judge(const NoteDropVOPtr& vo, bool correct, double error) {
    vo->correctResponse = correct;
    vo->passedTime = vo->targetTime + error;
}

class LetterDropperTest : public viewtest::GameViewTest {
protected:
    // The dropper placed as the game view places it, inside a stand-in view
    // that records what it sends.
    LetterDropperPtr makeDropper() {
        auto view = platform::make<platform::Sprite>();
        stage_->addChild(view);
        auto dropper = platform::make<LetterDropper>();
        ImageUtils::position(dropper, ImageUtils::TOP_CENTER);
        view->addChild(dropper);
        view->addEventListener("update", [this](platform::Event& e) {
            auto vo = e.dataAs<OrvaneVO>();
            sent_.push_back(vo ? vo->type : "?");
        });
        return dropper;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame(FRAME);
    }
    void runFor(double seconds) { frames(static_cast<int>(std::lround(seconds / FRAME))); }
    // The stage point at the centre of a token's picture.
    static platform::Point centreOf(const Letter& letter) {
        return letter.tokenPicture()->localToGlobal(
            {letter.tokenPicture()->pivotX(), letter.tokenPicture()->pivotY()});
    }

    std::vector<std::string> sent_;
};

}  // namespace

TEST_F(LetterDropperTest, LayersLanesAndGuidesStandWhereTheLayoutPutsThem) {
    auto dropper = makeDropper();
    const int w = dropper->letterWidth();
    EXPECT_EQ(w, static_cast<int>(Assets::MANAGER.getTexture("seedToken")->width()));
    EXPECT_DOUBLE_EQ(dropper->targetPoint().y, 192);
    ASSERT_EQ(dropper->numChildren(), 2);
    EXPECT_EQ(dropper->getChildAt(0), dropper->guideLayer());
    EXPECT_EQ(dropper->getChildAt(1), dropper->tokenLayer());
    EXPECT_DOUBLE_EQ(dropper->guideLayer()->alpha(), 0.75);
    EXPECT_DOUBLE_EQ(dropper->tokenLayer()->x(), w + 11);
    EXPECT_DOUBLE_EQ(dropper->tokenLayer()->y(), -50);
    for (int lane = 0; lane < 3; ++lane) {
        SCOPED_TRACE(lane);
        auto* guide = dropper->guide(lane);
        EXPECT_DOUBLE_EQ(guide->x(), lane * (w + 10));
        EXPECT_DOUBLE_EQ(guide->alpha(), 0);
        EXPECT_EQ(guide->guideHeight(), static_cast<int>(384 / 2.0 - w / 2.0));
        // The collection circle's centre lies on the landing line, the dashed line runs down to it.
        auto* circle = guide->collectionCircle();
        auto centre = circle->localToGlobal({circle->pivotX(), circle->pivotY()});
        EXPECT_NEAR(centre.y, 192, 1);
        auto line = guide->dashedLine()->getBounds(nullptr);
        EXPECT_NEAR(line.y, 0, 0.01);
        // Ten dashes over the guide's height; the last one ends at or a little above its bottom.
        EXPECT_LE(line.height, guide->guideHeight() + 0.01);
        EXPECT_GT(line.height, guide->guideHeight() - 8);
        EXPECT_NEAR(line.x + line.width / 2, centre.x, 1.5);
    }
    // The three lanes are centred across the stage.
    auto b = dropper->guideLayer()->getBounds(nullptr);
    EXPECT_NEAR(b.x + b.width / 2, 256, 2);
}

TEST_F(LetterDropperTest, ATokenFallsInTimeWithTheBeatAndLandsOnTheCentreLine) {
    for (int bpm : {120, 96}) {
        SCOPED_TRACE(bpm);
        auto dropper = makeDropper();
        auto vo = note("S", bpm);
        dropper->addNote(vo);
        auto* letter = dropper->tokenOf(vo);
        ASSERT_NE(letter, nullptr);
        const double beat = 60.0 / bpm;
        const double top = centreOf(*letter).y;
        EXPECT_NEAR(top, -50, 1e-9);
        const double centreX = centreOf(*letter).x;
        EXPECT_NEAR(centreX, 256, 2);
        // Nine and a half eighth notes from 50 points above the stage to its
        // centre: the middle of the eighth in which the letter is on time.
        const double fall = 4.75 * beat;
        double elapsed = 0;
        for (int beatNo = 1; beatNo <= 4; ++beatNo) {
            while (elapsed < beatNo * beat - 1e-9) {
                frame(FRAME);
                elapsed += FRAME;
            }
            SCOPED_TRACE(beatNo);
            EXPECT_NEAR(centreOf(*letter).y, -50 + (192 + 50) * elapsed / fall, 1e-6);
            EXPECT_DOUBLE_EQ(centreOf(*letter).x, centreX);
        }
        // Landed: it stays on the line, at most one frame's step past it.
        frames(30);
        EXPECT_NEAR(centreOf(*letter).y, 192, (192 + 50) * FRAME / fall + 1e-6);
        stage_->removeChildren(0, -1, true);
    }
}

// The beat clock may move by more or less than a frame (pulled back to the music after a stall):
// the tokens fall by what it moved, so they land when the judging says the note is due.
TEST_F(LetterDropperTest, TokensFallByTheBeatClocksAdvanceNotTheFrames) {
    auto dropper = makeDropper();
    double clockStep = FRAME;
    dropper->setClock([&](double) { return clockStep; });
    auto vo = note("S", 120);
    dropper->addNote(vo);
    auto* letter = dropper->tokenOf(vo);
    ASSERT_NE(letter, nullptr);
    const double fall = 4.75 * 0.5;
    double clock = 0;
    for (double step : {FRAME, 0.25, 0.0, FRAME * 1.5, 0.4}) {
        clockStep = step;
        frame(FRAME);
        clock += step;
        EXPECT_NEAR(centreOf(*letter).y, -50 + (192 + 50) * clock / fall, 1e-6) << step;
    }
}

TEST_F(LetterDropperTest, OverlappingTokensAlternateBetweenTheSideLanesOverTheWholeLevel) {
    auto dropper = makeDropper();
    const int side = dropper->letterWidth() + 10;
    std::vector<NoteDropVOPtr> notes;
    auto add = [&] {
        notes.push_back(note("A"));
        dropper->addNote(notes.back());
        return notes.back();
    };
    auto a = add(), b = add(), c = add();
    // Far enough down for the next one to fit in the centre lane.
    auto* last = dropper->tokenOf(c);
    while (last->y() <= last->height()) frame(FRAME);
    auto d = add();
    auto e = add();
    struct Expect {
        NoteDropVOPtr vo;
        int lane;
        int x;
    };
    for (const auto& x :
         {Expect{a, 1, 0}, Expect{b, 0, -side}, Expect{c, 2, side}, Expect{d, 1, 0}, Expect{e, 0, -side}}) {
        EXPECT_EQ(dropper->laneOf(x.vo), x.lane);
        EXPECT_EQ(dropper->tokenOf(x.vo)->startX, x.x);
        EXPECT_DOUBLE_EQ(dropper->tokenOf(x.vo)->x(), x.x);
    }
    EXPECT_EQ(dropper->lanesInUse(), (std::vector<int>{1, 0, 2, 1, 0}));
    // Side-lane tokens fall straight down their lane.
    runFor(1);
    EXPECT_DOUBLE_EQ(dropper->tokenOf(b)->x(), -side);
    // Every guide is shown (0.15 s to full).
    for (int lane = 0; lane < 3; ++lane) EXPECT_DOUBLE_EQ(dropper->guide(lane)->alpha(), 1);
}

TEST_F(LetterDropperTest, AGuideFadesInWithItsFirstTokenAndOutAsSoonAsItsLastIsAnswered) {
    auto dropper = makeDropper();
    auto a = note("A"), b = note("B");
    dropper->addNote(a);
    frames(3);  // 0.05 of the 0.15 s fade-in, easing out
    EXPECT_NEAR(dropper->guide(1)->alpha(), 1 - (1 - 1.0 / 3) * (1 - 1.0 / 3), 1e-6);
    runFor(0.1);
    EXPECT_DOUBLE_EQ(dropper->guide(1)->alpha(), 1);
    runFor(1.5);
    dropper->addNote(b);  // a has gone far enough: centre lane too
    EXPECT_EQ(dropper->laneOf(b), 1);
    judge(a, true, 0.3);
    dropper->removeNote(a);
    frames(1);
    EXPECT_DOUBLE_EQ(dropper->guide(1)->alpha(), 1) << "b still uses the lane";
    judge(b, false, 0);
    dropper->removeNote(b);
    EXPECT_EQ(dropper->lanesInUse(), std::vector<int>{});
    runFor(0.65);
    EXPECT_NEAR(dropper->guide(1)->alpha(), 0, 1e-9);
    EXPECT_NE(dropper->tokenOf(b), nullptr) << "its ending still plays";
    EXPECT_DOUBLE_EQ(dropper->guide(0)->alpha(), 0);
    EXPECT_DOUBLE_EQ(dropper->guide(2)->alpha(), 0);
}

TEST_F(LetterDropperTest, AnOnTimeAnswerBurstsTheSpokesAndRipplesTheGuide) {
    auto dropper = makeDropper();
    auto vo = note("K", 120);
    dropper->addNote(vo);
    runFor(2.5);
    frames(2);
    auto* letter = dropper->tokenOf(vo);
    ASSERT_TRUE(letter->holding());
    judge(vo, true, 0.0999);
    dropper->removeNote(vo);
    auto* guide = dropper->guide(1);
    EXPECT_EQ(guide->collectionCircleColor(), 0xFFFF99u);
    EXPECT_DOUBLE_EQ(guide->ripple(0)->alpha(), 1);
    EXPECT_DOUBLE_EQ(guide->ripple(1)->alpha(), 1);
    EXPECT_FALSE(letter->mayHold());
    ASSERT_TRUE(letter->symbol() && letter->symbol()->filter());

    frames(13);  // 0.2 s have passed
    EXPECT_EQ(guide->collectionCircleColor(), 0xFFFFFFu);
    EXPECT_GT(guide->ripple(1)->scaleX(), 1.1);
    frames(12);  // both ripples done and put back
    for (int k = 0; k < 2; ++k) {
        EXPECT_DOUBLE_EQ(guide->ripple(k)->alpha(), 0);
        EXPECT_DOUBLE_EQ(guide->ripple(k)->scaleX(), 1);
    }
    // Released when the last spoke's burst ends: one beat (0.5 s) plus 27 x 0.005 s after the answer.
    frames(12);  // 37 frames in, the last spoke ends in the 39th (0.635 s)
    ASSERT_EQ(dropper->tokenOf(vo), letter);
    EXPECT_NEAR(letter->tokenPicture()->alpha(), 0, 1e-9);
    EXPECT_NEAR(letter->tokenPicture()->scaleX(), 0, 1e-9);
    const double a = 2 * PI / 28;
    EXPECT_NEAR(letter->spoke(1)->x(), 64 * std::cos(a), 1e-6);
    EXPECT_NEAR(letter->spoke(1)->y(), 64 * std::sin(a), 1e-6);
    EXPECT_DOUBLE_EQ(letter->spoke(1)->scaleX(), 0.75);
    EXPECT_DOUBLE_EQ(letter->spoke(1)->scaleY(), 2);
    EXPECT_LT(std::hypot(letter->spoke(27)->x(), letter->spoke(27)->y()), 64);
    frames(3);
    EXPECT_EQ(dropper->tokenOf(vo), nullptr);
    EXPECT_EQ(dropper->tokenLayer()->numChildren(), 0);
}

TEST_F(LetterDropperTest, ACorrectAnswerOffByExactlyATenthIsLate) {
    auto dropper = makeDropper();
    auto vo = note("K", 120);
    dropper->addNote(vo);
    runFor(1);  // answered while still falling
    auto* letter = dropper->tokenOf(vo);
    judge(vo, true, 0.1);
    dropper->removeNote(vo);
    auto* guide = dropper->guide(1);
    EXPECT_EQ(guide->collectionCircleColor(), 0x663333u);
    EXPECT_DOUBLE_EQ(guide->ripple(0)->alpha(), 0);
    EXPECT_DOUBLE_EQ(guide->ripple(1)->alpha(), 0);
    for (int i = 0; i < Letter::NUM_SPOKES; ++i) EXPECT_DOUBLE_EQ(letter->spoke(i)->alpha(), 0);
    // It keeps falling under its ending and never starts its hold.
    const double y = letter->y();
    runFor(0.5 - 2 * FRAME);
    EXPECT_GT(letter->y(), y);
    EXPECT_FALSE(letter->holding());
    ASSERT_EQ(dropper->tokenOf(vo), letter);
    frames(3);
    EXPECT_EQ(dropper->tokenOf(vo), nullptr);
}

TEST_F(LetterDropperTest, AWrongAnswerTurnsTheTokenRedFlipsItAndDropsItBelowTheStage) {
    auto dropper = makeDropper();
    auto vo = note("Q", 120);
    dropper->addNote(vo);
    runFor(2.6);
    auto* letter = dropper->tokenOf(vo);
    runFor(0.1);
    ASSERT_NE(letter->spokeRing()->rotation(), 0);
    judge(vo, false, 0.2);
    dropper->removeNote(vo);
    EXPECT_DOUBLE_EQ(letter->spokeRing()->rotation(), 0);
    EXPECT_FALSE(letter->spinning());
    auto red = std::dynamic_pointer_cast<platform::ColorMatrixFilter>(letter->tokenPicture()->filter());
    ASSERT_TRUE(red);
    platform::ColorMatrixFilter expected;
    expected.tint(0xFF0000, 0.5);
    std::uint8_t a[4] = {255, 255, 255, 255}, b[4] = {255, 255, 255, 255};
    red->applyToPremultipliedRGBA(a, 1);
    expected.applyToPremultipliedRGBA(b, 1);
    EXPECT_EQ(std::vector<int>(a, a + 4), std::vector<int>(b, b + 4));
    EXPECT_EQ(dropper->guide(1)->collectionCircleColor(), 0xFFFFFFu) << "no timing flash";

    const double y0 = letter->y();
    frames(58);
    ASSERT_EQ(dropper->tokenOf(vo), letter);
    const double eased = platform::Ease::expoIn(58.0 / 60);
    EXPECT_NEAR(letter->alpha(), 1 - 0.65 * eased, 1e-6);
    EXPECT_NEAR(letter->scaleY(), 1 - 1.5 * eased, 1e-6);
    EXPECT_NEAR(letter->y(), y0 + (384 + 100 - y0) * eased, 1e-6);
    EXPECT_DOUBLE_EQ(letter->spokeRing()->rotation(), 0);
    frames(3);
    EXPECT_EQ(dropper->tokenOf(vo), nullptr);
}

TEST_F(LetterDropperTest, ALandedTokenSwellsItsRingOnceOverABeatAndSpinsIt) {
    auto dropper = makeDropper();
    auto vo = note("D", 120);
    dropper->addNote(vo);
    auto* letter = dropper->tokenOf(vo);
    frames(10);
    EXPECT_NEAR(letter->spokeRing()->rotation(), 0.2, 1e-9) << "0.02 rad a frame";
    runFor(2.5 - 10 * FRAME);
    frames(2);
    ASSERT_TRUE(letter->holding());
    runFor(0.5);
    EXPECT_DOUBLE_EQ(letter->spokeRing()->scaleX(), 1.1);
    letter->spokeRing()->setScale(1);
    runFor(0.5);
    EXPECT_DOUBLE_EQ(letter->spokeRing()->scaleX(), 1) << "the hold plays once";
}

TEST_F(LetterDropperTest, TheTutorialLetterFreezesEveryTokenUntilResume) {
    auto dropper = makeDropper();
    auto first = note("A"), tutorial = note("D"), after = note("F");
    tutorial->isTutorialNote = true;
    dropper->queueTutorial();
    dropper->addNote(first);
    runFor(0.5);
    dropper->addNote(tutorial);
    runFor(1);
    dropper->addNote(after);
    // The tutorial letter lands 2.375 s (9.5 eighth notes) after its announcement.
    runFor(2.375 - 1 - 2 * FRAME);
    EXPECT_EQ(sent_, std::vector<std::string>{});
    frames(3);
    EXPECT_EQ(sent_, std::vector<std::string>{"tutorialStart"});
    EXPECT_FALSE(dropper->running());
    EXPECT_FALSE(dropper->tutorialArmed());
    EXPECT_FALSE(tutorial->isTutorialNote);
    auto* frozen = dropper->tokenOf(after);
    const double y = frozen->y(), spin = frozen->spokeRing()->rotation();
    runFor(3);
    EXPECT_DOUBLE_EQ(frozen->y(), y);
    EXPECT_NE(frozen->spokeRing()->rotation(), spin) << "rings keep spinning";
    EXPECT_EQ(sent_.size(), 1u);
    // After the pause the others go on from where they stopped, landing later by its length.
    dropper->resume();
    dropper->resume();
    frames(1);
    EXPECT_NEAR(frozen->y(), y + FRAME * 242 / 2.375, 1e-6);
    EXPECT_EQ(sent_.size(), 1u);
}

TEST_F(LetterDropperTest, ArmedWithNoTutorialLetterOnItsWayItStaysArmed) {
    auto dropper = makeDropper();
    dropper->queueTutorial();
    auto plain = note("A");
    dropper->addNote(plain);
    runFor(3);
    EXPECT_TRUE(dropper->tutorialArmed());
    EXPECT_TRUE(dropper->running());
    auto tutorial = note("K");
    tutorial->isTutorialNote = true;
    dropper->addNote(tutorial);
    runFor(2.6);
    EXPECT_EQ(sent_, std::vector<std::string>{"tutorialStart"});
}

TEST_F(LetterDropperTest, DesktopTokensShowTheLetterPhoneTokensTheArrowOfTheirSide) {
    struct Case {
        const viewtest::Device& device;
        bool right;
    };
    for (const auto& c : {Case{DESKTOP, true}, Case{PHONE, true}, Case{PHONE, false}}) {
        SCOPED_TRACE(std::string(c.device.name) + (c.right ? " right" : " left"));
        useDevice(c.device);
        auto letter = platform::make<Letter>(*note("J", 120, NoteType::SUN, c.right));
        EXPECT_EQ(letter->noteType(), "sun");
        EXPECT_DOUBLE_EQ(letter->beat(), 0.5);
        ASSERT_EQ(letter->numChildren(), 3);
        EXPECT_EQ(letter->getChildAt(0), letter->tokenPicture());
        EXPECT_EQ(letter->getChildAt(1), letter->spokeRing());
        EXPECT_EQ(letter->getChildAt(2), letter->symbol());
        auto* picture = dynamic_cast<platform::Image*>(letter->tokenPicture()->getChildAt(0));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->texture(), Assets::MANAGER.getTexture("sunToken"));
        // The picture spans x 0 to its width, centred on y 0; the ring is centred on it.
        auto token = letter->tokenPicture()->getBounds(letter.get());
        EXPECT_NEAR(token.x, 0, 1e-9);
        EXPECT_NEAR(token.y + token.height / 2, 0, 1e-9);
        auto ring = letter->spokeRing()->getBounds(letter.get());
        EXPECT_NEAR(ring.x + ring.width / 2, token.width / 2, 1);
        EXPECT_NEAR(ring.y + ring.height / 2, 0, 1);
        EXPECT_NEAR(ring.width, 2 * Letter::RADIUS + 8, 3);
        auto symbol = letter->symbol()->getBounds(letter.get());
        if (c.device.desktop) {
            auto* label = dynamic_cast<platform::Label*>(letter->symbol());
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text(), "J");
            EXPECT_EQ(label->styleName(), "extraLargeLabel");
            // Its box is about the middle of the token (its ink is centred: see below).
            EXPECT_NEAR(symbol.x + symbol.width / 2, token.width / 2, 2);
            EXPECT_NEAR(symbol.y + symbol.height / 2, 0, symbol.height / 4);
        } else {
            auto* arrow = dynamic_cast<platform::Image*>(letter->symbol());
            ASSERT_TRUE(arrow);
            EXPECT_EQ(arrow->texture(), Assets::MANAGER.getTexture("arrow"));
            EXPECT_DOUBLE_EQ(arrow->scaleX(), c.right ? 0.5 : -0.5);
            EXPECT_DOUBLE_EQ(arrow->scaleY(), 0.5);
            EXPECT_NEAR(symbol.y + symbol.height / 2, 0, 1);
            EXPECT_NEAR(symbol.x + symbol.width / 2, token.width / 2,
                        token.width / 2 - symbol.width / 2 + 0.5);
        }
        letter->dispose();
    }
}

// Every letter sits in the middle of its token as the eye sees it: the middle
// of its drawn ink (outline ring included) on the middle of the token's disc,
// whether it reaches under the baseline (J, Q) or not.
TEST_F(LetterDropperTest, EveryLetterIsCentredOnItsTokenByItsInk) {
    ASSERT_NE(gltest::context(), nullptr);
    useDevice(DESKTOP);
    std::string offCentre;
    for (char c = 'A'; c <= 'Z'; ++c) {
        const std::string text(1, c);
        auto letter = platform::make<Letter>(*note(text));
        const auto token = letter->tokenPicture()->getBounds(letter.get());
        // The letter alone, drawn where it stands on the token, the token's middle at (60, 45).
        const platform::Matrix place =
            letter->symbol()->transformationMatrix().concat(platform::Matrix::translation(
                60 - (token.x + token.width / 2), 45 - (token.y + token.height / 2)));
        const auto px = testsupport::snapshot(*letter->symbol(), {120, 90, 1, 0, 0}, &place);
        int left = px.width, right = -1, top = px.height, bottom = -1;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x)
                if (px.at(x, y).a > 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, left) << text << " draws nothing";
        const double dx = (left + right + 1) / 2.0 - 60, dy = (top + bottom + 1) / 2.0 - 45;
        if (std::abs(dx) > 0.75 || std::abs(dy) > 0.75)
            offCentre += " " + text + " (" + std::to_string(dx) + ", " + std::to_string(dy) + ")";
        letter->dispose();
    }
    EXPECT_EQ(offCentre, "") << "letters whose ink is off the token's middle by (x, y) points";
}

TEST_F(LetterDropperTest, UnknownNotesAreIgnoredAndDisposalLeavesNothingBehind) {
    const int objectsBefore = platform::DisplayObject::liveCount();
    const int texturesBefore = platform::Texture::liveCount();
    {
        auto dropper = makeDropper();
        dropper->removeNote(note("Z"));
        dropper->removeNote(nullptr);
        auto a = note("A"), b = note("B"), c = note("C");
        dropper->addNote(a);
        dropper->addNote(b);
        dropper->addNote(c);
        runFor(1);
        judge(a, true, 0);
        dropper->removeNote(a);
        judge(b, false, 0);
        dropper->removeNote(b);
        dropper->removeNote(b);  // a second removal of the same note changes nothing more
        EXPECT_EQ(dropper->lanesInUse(), std::vector<int>{2});
        runFor(0.2);
        // Torn down mid-animation: nothing calls back into it afterwards.
        stage_->removeChildren(0, -1, true);
        runFor(2);
    }
    EXPECT_EQ(platform::DisplayObject::liveCount(), objectsBefore);
    EXPECT_EQ(platform::Texture::liveCount(), texturesBefore);
}

TEST_F(LetterDropperTest, AScreenTornDownInsideTheTutorialNoticeStopsTheFramePass) {
    auto dropper = makeDropper();
    auto tutorial = note("D"), other = note("F");
    tutorial->isTutorialNote = true;
    dropper->queueTutorial();
    dropper->addNote(tutorial);
    dropper->addNote(other);  // overlapping: left lane, handled after the tutorial letter in the same pass
    dropper->parent()->addEventListener("update",
                                        [&](platform::Event&) { stage_->removeChildren(0, -1, true); });
    runFor(2.6);
    EXPECT_EQ(sent_, std::vector<std::string>{"tutorialStart"});
    EXPECT_TRUE(dropper->isDisposed());
    EXPECT_EQ(dropper->tokenOf(other), nullptr);
}

namespace {

struct Drawn {
    testsupport::RgbaImage image;
    int calls = 0;
};

// The object drawn offscreen over an opaque ground, its batches moved to their
// kind's (as every frame draws) or in the order given.
Drawn draw(platform::DisplayObject& object, bool reorder) {
    auto target = platform::RenderTarget::create(512, 384, 1);
    platform::Painter painter;
    painter.setReordering(reorder);
    painter.pushRenderTarget(*target);
    painter.clear(0x204060, 1);
    painter.drawObject(object);
    painter.popRenderTarget();
    return {testsupport::readBack(*target), painter.drawCalls()};
}

int differingPixels(const testsupport::RgbaImage& a, const testsupport::RgbaImage& b) {
    if (a.pixels.size() != b.pixels.size()) return -1;
    int count = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4)
        count += !std::equal(a.pixels.begin() + i, a.pixels.begin() + i + 4, b.pixels.begin() + i);
    return count;
}

}  // namespace

// However many tokens fall, their pictures and rings take one call and their
// letters one more; answered ones (a burst reaching into the next lane, a
// whitened letter, a tinted picture) add their filters' calls, and every
// frame draws exactly what drawing the tokens one by one would.
TEST_F(LetterDropperTest, TokensDrawInAFewCallsAndAsTheyWouldOneByOne) {
    ASSERT_NE(gltest::context(), nullptr);
    auto dropper = platform::make<LetterDropper>();
    dropper->setX(200);
    stage_->addChild(dropper);
    const std::string letters = "ASDFJKL";
    std::vector<NoteDropVOPtr> notes;
    std::vector<int> calls;
    for (int i = 0; i < 7; ++i) {
        // Slow enough that none lands before the last comes; close enough to
        // take the side lanes in turn, far enough apart not to overlap there.
        notes.push_back(note(std::string(1, letters[i]), 60));
        dropper->addNote(notes.back());
        for (int f = 0; f < 50; ++f) frame(FRAME);
        if (i == 1 || i == 6) {
            const Drawn moved = draw(*dropper, true), inOrder = draw(*dropper, false);
            EXPECT_EQ(differingPixels(moved.image, inOrder.image), 0) << i + 1 << " tokens";
            EXPECT_GT(inOrder.calls, moved.calls);
            calls.push_back(moved.calls);
        }
    }
    EXPECT_EQ(calls[0], calls[1]) << "seven tokens take as many calls as two";
    EXPECT_LE(calls[1], 3) << "guides, pictures and rings, letters";

    judge(notes[0], true, 0.02);
    dropper->removeNote(notes[0]);
    judge(notes[2], false, 0.5);
    dropper->removeNote(notes[2]);
    for (int f = 0; f < 12; ++f) {
        frame(FRAME);
        if (f % 4 != 3) continue;
        const Drawn moved = draw(*dropper, true), inOrder = draw(*dropper, false);
        EXPECT_EQ(differingPixels(moved.image, inOrder.image), 0) << "frame " << f << " of the endings";
        // Each of the two filters draws offscreen and then its quad, and what
        // lies over it in the layers around it draws after it.
        EXPECT_LE(moved.calls, calls[1] + 6) << "frame " << f << " of the endings";
    }
    draw(*dropper, true).image.writePng("letter-dropper-endings.png");
}

/*
 * Checks how an InvadersManager brings birds in and sends them off, with time stepped by hand
 * through the main Juggler. createInvaders adds one group per non-empty notice to the active
 * layer, and the birds in it start flying to their targets. removeInvaders takes the oldest active
 * group, moves it to the leaving layer and plays a fall or a quick exit depending on the verdict,
 * after which bird and group are detached. The fixture tests call the manager directly, while the
 * last test lets a real InvaderModel drive it through its update events.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "framework/utils/ImageUtils.h"
#include "game/model/ModelTestSupport.h"
#include "game/model/invaderModel/InvaderModel.h"
#include "game/model/invaderModel/InvaderModelVO.h"
#include "game/model/levelData/NoteType.h"
#include "game/view/animatedElements/invaders/Bird.h"
#include "game/view/animatedElements/invaders/InvadersManager.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/Random.h"
#include "support/FlowerRecords.h"

namespace {

// The manager is a member initialiser, so it is built before SetUp fixes the random source; birds
// made in the test bodies get the constant 0.5.
class InvadersManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setRandomSource([] { return 0.5; });
    }
    // An empty function takes the fixed random source away again so that it does not leak into
    // other tests. The manager is used without a null check, so a test that resets it has to put a
    // new one in its place.
    void TearDown() override {
        platform::setRandomSource({});
        manager->dispose();
    }

    // Advances the frame scheduler in display frames, the last one cut to land on `seconds`.
    static void advance(double seconds) {
        constexpr double FRAME = 1.0 / 60;
        // Repeated subtraction leaves rounding dust, and the small threshold keeps that from
        // causing an extra tick. For 0.251 seconds the loop runs fifteen full frames, 0.25 in all,
        // and then one of about 0.001.
        while (seconds > 1e-9) {
            const double dt = std::min(FRAME, seconds);
            platform::Juggler::main().advanceTime(dt);
            seconds -= dt;
        }
    }

    static InvaderVOPtr invader(const char* kind, int startX, int startY, int targetX, int targetY,
                                double targetTime = 2.0) {
        // The record is a BirdVO whatever the kind, so when a bee gets no figure it is the note
        // type that decided, not the C++ type.
        auto vo = std::make_shared<BirdVO>(targetTime, 0.5);
        vo->scoreNoteVO = std::make_shared<ScoreNoteVO>();
        vo->scoreNoteVO->noteType = kind;
        vo->startX = startX;
        vo->startY = startY;
        vo->targetX = targetX;
        vo->targetY = targetY;
        return vo;
    }

    // The flag picks the exit: true makes the bird fall, false lets it dart off the top.
    static NoteDropVOPtr judged(bool correct) {
        auto vo = std::make_shared<NoteDropVO>(1.0, 0.5);
        vo->correctResponse = correct;
        return vo;
    }

    // Looks up a bird by the position of its group in the active layer, so the index shifts once
    // an older group leaves. The pointer does not own the bird; tests that look at a bird after
    // its exit hold a shared_from_this handle as well.
    Bird* birdOfGroup(int group, int index = 0) const {
        auto* g = dynamic_cast<platform::DisplayObjectContainer*>(manager->activeLayer()->getChildAt(group));
        return g ? dynamic_cast<Bird*>(g->getChildAt(index)) : nullptr;
    }

    std::shared_ptr<InvadersManager> manager = platform::make<InvadersManager>();
    const double H = ImageUtils::appHeight();
};

TEST_F(InvadersManagerTest, ActiveLayerLiesUnderTheLeavingLayer) {
    ASSERT_EQ(manager->numChildren(), 2);
    EXPECT_EQ(manager->getChildAt(0), manager->activeLayer().get());
    EXPECT_EQ(manager->getChildAt(1), manager->leavingLayer().get());
}

TEST_F(InvadersManagerTest, BirdSwoopsFromItsStartToItsTargetInTheNotesTime) {
    manager->createInvaders({invader(NoteType::BIRD, -300, -200, 300, 250, 2.0)});
    ASSERT_EQ(manager->activeLayer()->numChildren(), 1);
    Bird* bird = birdOfGroup(0);
    ASSERT_NE(bird, nullptr);
    const auto& body = bird->body();
    // The bird stays at the origin; the body, pivoted at its centre, carries the stage position.
    EXPECT_EQ(bird->x(), 0);
    EXPECT_EQ(bird->y(), 0);
    EXPECT_DOUBLE_EQ(body->x(), -300);
    EXPECT_DOUBLE_EQ(body->y(), -200);
    EXPECT_NEAR(body->pivotX(), body->width() / 2, 1e-9);
    EXPECT_NEAR(body->pivotY(), body->height() / 2, 1e-9);
    EXPECT_GT(body->width(), 0);

    // Exponential ease-in: at half time the body has covered only a few percent of the way.
    advance(1.0);
    EXPECT_GT(body->x(), -300);
    // The way is 600 long, so the limit is x = -240. The usual exponential curve 2^(10(t-1)) gives
    // about 3 percent at half time, which puts the body near -281.
    EXPECT_LT(body->x(), -300 + 0.1 * 600);
    advance(1.0);
    EXPECT_NEAR(body->x(), 300, 1e-6);
    EXPECT_NEAR(body->y(), 250, 1e-6);
}

TEST_F(InvadersManagerTest, OnlyBirdRecordsGetFiguresAndAnEmptyNoticeAddsNoGroup) {
    manager->createInvaders({});
    EXPECT_EQ(manager->activeLayer()->numChildren(), 0);

    // The bee comes first in the list yet the bird is child 0 of the group, so child positions do
    // not match record positions.
    manager->createInvaders({invader(NoteType::BEE, 0, 0, 10, 10), invader(NoteType::BIRD, 0, 0, 10, 10)});
    ASSERT_EQ(manager->activeLayer()->numChildren(), 1);
    auto* group = dynamic_cast<platform::DisplayObjectContainer*>(manager->activeLayer()->getChildAt(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->numChildren(), 1);
    EXPECT_NE(dynamic_cast<Bird*>(group->getChildAt(0)), nullptr);
}

TEST_F(InvadersManagerTest, StoppedBirdFallsFadingAndFlippingForOneSecond) {
    manager->createInvaders({invader(NoteType::BIRD, -100, -100, 200, 150)});
    Bird* bird = birdOfGroup(0);
    ASSERT_NE(bird, nullptr);
    // Without this handle the bird could be destroyed when the leaving layer drops it, and the
    // parent check at the end would read freed memory.
    auto keep = bird->shared_from_this();
    auto* group = bird->parent();

    manager->removeInvaders(judged(true));
    EXPECT_EQ(manager->activeLayer()->numChildren(), 0);
    ASSERT_EQ(manager->leavingLayer()->numChildren(), 1);
    // The same group object is moved across, not rebuilt, so its bird keeps its state and running
    // tweens.
    EXPECT_EQ(manager->leavingLayer()->getChildAt(0), group);

    advance(0.99);
    // Near the end of an exponential ease-in: most of the way to its end values.
    EXPECT_LT(bird->alpha(), 0.45);
    EXPECT_LT(bird->scaleY(), -0.3);
    // The fall moves the bird itself, while the swoop moves the body inside it, so the two motions
    // add up instead of competing. At 0.99 of the second the usual curve has covered about 93
    // percent of the way to H + 100, which clears the 85 percent asked for.
    EXPECT_GT(bird->y(), 0.85 * (H + 100));
    EXPECT_DOUBLE_EQ(bird->scaleX(), 1);
    EXPECT_EQ(manager->leavingLayer()->numChildren(), 1);

    // Brings the total to 1.001 seconds, just past the end of the fall, when the bird and its
    // group are taken off.
    advance(0.011);
    EXPECT_EQ(bird->parent(), nullptr);
    EXPECT_EQ(manager->leavingLayer()->numChildren(), 0);
}

TEST_F(InvadersManagerTest, BirdThatGetsThroughDartsOffTheTopInAQuarterSecond) {
    manager->createInvaders({invader(NoteType::BIRD, -100, -100, 200, 150, 2.0)});
    Bird* bird = birdOfGroup(0);
    ASSERT_NE(bird, nullptr);
    auto keep = bird->shared_from_this();
    // Stops halfway through the two second swoop so that it is still running when the verdict
    // arrives.
    advance(1.0);
    const double xBefore = bird->body()->x();

    manager->removeInvaders(judged(false));
    advance(0.24);
    // This exit drives the body's y, unlike the fall, which drives the bird's; that is why the
    // bird's own y and alpha are expected untouched below.
    EXPECT_LT(bird->body()->y(), -0.8 * (H + 100));
    // Only y is taken over: the seek still steers x.
    EXPECT_GT(bird->body()->x(), xBefore);
    EXPECT_EQ(bird->y(), 0);
    EXPECT_EQ(bird->alpha(), 1);
    EXPECT_EQ(manager->leavingLayer()->numChildren(), 1);

    advance(0.011);
    EXPECT_EQ(bird->parent(), nullptr);
    EXPECT_EQ(manager->leavingLayer()->numChildren(), 0);
}

TEST_F(InvadersManagerTest, BirdsLeaveInArrivalOrderEachInItsOwnGroup) {
    manager->createInvaders({invader(NoteType::BIRD, -10, -10, 100, 100)});
    manager->createInvaders({invader(NoteType::BIRD, -20, -20, 200, 200)});
    ASSERT_EQ(manager->activeLayer()->numChildren(), 2);
    Bird* first = birdOfGroup(0);
    Bird* second = birdOfGroup(1);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->parent(), second->parent());
    auto keepFirst = first->shared_from_this();
    auto keepSecond = second->shared_from_this();

    // Verdicts name no bird: each one settles the oldest group still active. The first bird
    // therefore falls for a second and the second one darts off for a quarter of a second.
    manager->removeInvaders(judged(true));
    EXPECT_EQ(first->parent()->parent(), manager->leavingLayer().get());
    EXPECT_EQ(second->parent()->parent(), manager->activeLayer().get());

    manager->removeInvaders(judged(false));
    EXPECT_EQ(manager->activeLayer()->numChildren(), 0);
    ASSERT_EQ(manager->leavingLayer()->numChildren(), 2);
    EXPECT_EQ(manager->leavingLayer()->getChildAt(1), second->parent());

    // The second one's quick exit ends first; each group goes with its bird.
    advance(0.251);
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_NE(first->parent(), nullptr);
    // The total is now 1.001 seconds, so the longer fall has ended too.
    advance(0.75);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(manager->leavingLayer()->numChildren(), 0);
}

TEST_F(InvadersManagerTest, SettlingWithNothingToSettleChangesNothing) {
    // With no group waiting, neither a verdict nor a null one may move anything or fail.
    manager->removeInvaders(judged(true));
    manager->removeInvaders(nullptr);
    EXPECT_EQ(manager->activeLayer()->numChildren(), 0);
    EXPECT_EQ(manager->leavingLayer()->numChildren(), 0);

    // A group that drew no figure leaves at once rather than waiting forever.
    manager->createInvaders({invader(NoteType::BEE, 0, 0, 10, 10)});
    ASSERT_EQ(manager->activeLayer()->numChildren(), 1);
    // No bird means no exit tween whose end could remove the group, so it has to go at once.
    manager->removeInvaders(judged(true));
    EXPECT_EQ(manager->activeLayer()->numChildren(), 0);
    EXPECT_EQ(manager->leavingLayer()->numChildren(), 0);
}

TEST_F(InvadersManagerTest, DisposingTheLayerMidFlightLeavesNoCallbackBehind) {
    manager->createInvaders({invader(NoteType::BIRD, -10, -10, 100, 100)});
    manager->createInvaders({invader(NoteType::BIRD, -20, -20, 200, 200)});
    manager->removeInvaders(judged(true));
    manager->removeInvaders(judged(false));
    // At 0.1 seconds both exits, the fall and the dart, are still running when the manager is
    // disposed.
    advance(0.1);
    manager->dispose();
    manager.reset();
    // Two seconds outlast both exits, so a completion callback left behind would fire here on a
    // destroyed manager. The tween count covers the swoops as well.
    advance(2.0);
    EXPECT_EQ(platform::TweenKit::numTweens(), 0);
    // TearDown disposes whatever manager holds, so it needs a live object again.
    manager = platform::make<InvadersManager>();
}

// Wired as the game controller wires it, with the real invader model and a
// stage of another size than the design one: frames go to the stage and the
// frame scheduler together.
TEST(InvadersManagerWithModel, UnansweredBirdArrivesOnTimeThenFliesOffTheTallerStage) {
    modeltest::StageScope scope{640, 480};
    modeltest::ScriptedRandom random({0.0, 0.5, 0.5}, 0.5);
    auto manager = platform::make<InvadersManager>();
    scope.stage->addChild(manager);
    auto model = std::make_shared<InvaderModel>(120, scope.stage);
    model->activeFlowers({testsupport::FlowerRecord::blank().speed(0.5).orbit(200, 200)});
    model->activeFlowerCoordinates({OrbitCoordinateVO{}});
    std::vector<std::string> notices;
    // The listener stands in for the controller and runs during the model's own calls, which is
    // why the layer can be checked right after newNote. It captures the manager and the notice
    // list by reference, so both must live as long as the model can send events.
    model->addEventListener("update", [&](platform::Event& e) {
        auto vo = e.dataAs<InvaderModelVO>();
        notices.push_back(vo->type);
        if (vo->type == InvaderModelEvent::NEW_INVADER) manager->createInvaders(vo->invaderVect);
        // The escaped invader's own record serves as the verdict, and its correctResponse flag
        // selects the exit.
        if (vo->type == InvaderModelEvent::INVADER_SUCCEEDS) manager->removeInvaders(vo->invaderVect[0]);
    });
    // The stage goes first, so a notice sent during its tick starts an exit that the Juggler
    // already advances in the same frame.
    auto frame = [&](double dt) {
        scope.stage->advanceTime(dt);
        platform::Juggler::main().advanceTime(dt);
    };

    auto note = [](const char* kind) {
        auto n = std::make_shared<ScoreNoteVO>();
        n->noteType = kind;
        return n;
    };
    model->newNote(note(NoteType::BEE));
    // A bee record handed to createInvaders would have left an empty group, so an empty layer
    // shows that the model announced no bee.
    EXPECT_EQ(manager->activeLayer()->numChildren(), 0);
    model->newNote(note(NoteType::BIRD));
    ASSERT_EQ(manager->activeLayer()->numChildren(), 1);
    auto* group = dynamic_cast<platform::DisplayObjectContainer*>(manager->activeLayer()->getChildAt(0));
    ASSERT_NE(group, nullptr);
    // Shared ownership keeps the bird readable after its group has been dropped.
    auto bird = std::dynamic_pointer_cast<Bird>(group->childAt(0));
    ASSERT_NE(bird, nullptr);
    const auto vo = bird->birdVO();
    EXPECT_DOUBLE_EQ(bird->body()->x(), vo->startX);
    EXPECT_DOUBLE_EQ(bird->body()->y(), vo->startY);

    double t = 0;
    // Whole frames are run until the target time is reached, so the last one may overshoot by less
    // than a frame; the body has then settled on its target.
    while (t + 1e-9 < vo->targetTime) {
        frame(1.0 / 60);
        t += 1.0 / 60;
    }
    EXPECT_NEAR(bird->body()->x(), vo->targetX, 1e-6);
    EXPECT_NEAR(bird->body()->y(), vo->targetY, 1e-6);

    // Waits at most 120 frames, or two seconds, for the model to report the escape. The list
    // cannot be empty here, as the bird on the layer came from a notice.
    for (int i = 0; i < 120 && notices.back() != InvaderModelEvent::INVADER_SUCCEEDS; ++i) frame(1.0 / 60);
    ASSERT_EQ(notices.back(), InvaderModelEvent::INVADER_SUCCEEDS);
    EXPECT_EQ(manager->activeLayer()->numChildren(), 0);
    EXPECT_EQ(manager->leavingLayer()->numChildren(), 1);
    // The notice came within a frame whose scheduler tick already moved the bird.
    for (int i = 0; i < 12; ++i) frame(1.0 / 60);
    EXPECT_LT(bird->body()->y(), vo->targetY - 100);
    EXPECT_NE(bird->parent(), nullptr);
    frame(1.0 / 60);
    // This is the fifteenth tick; the extra millisecond brings the total to 0.251 seconds, so
    // rounding cannot leave the exit just short of its end.
    frame(1.0 / 60 + 1e-3);
    // The exit ends 100 beyond the top by the height of this stage, 480, which gives -580.
    EXPECT_NEAR(bird->body()->y(), -480 - 100, 1e-6);
    EXPECT_EQ(bird->parent(), nullptr);
    EXPECT_EQ(manager->leavingLayer()->numChildren(), 0);

    // The model feeds the manager through the listener, so it is closed before the manager is
    // disposed.
    model->close();
    manager->dispose();
}

}  // namespace

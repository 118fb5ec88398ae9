/*
 * Feeds bird and bee notes to the invader model and checks what it reports back through its
 * "update" event. A note goes in through newNote, the fixture stores the reports in the order they
 * arrive, and advancing the stage's time ages the birds until the model reports that they
 * succeeded. Flowers and their orbit positions have to be set before the first note, since a bird
 * is aimed from both. Scripted random draws have to be queued before the note that uses them, so
 * that the chosen flower and start point are known.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/utils/AudioUtils.h"
#include "game/model/ModelTestSupport.h"
#include "game/model/invaderModel/InvaderModel.h"
#include "game/model/invaderModel/InvaderModelVO.h"
#include "support/FlowerRecords.h"

using modeltest::ScriptedRandom;
using modeltest::StageScope;

namespace {

// The stage scope is declared before the model because members are built in declaration order and
// the model's constructor is given scope.stage. The listener captures this, so an instance has to
// stay where it was built: a copy or a move would leave the model writing its reports into the old
// object.
struct Invaders {
    StageScope scope{512, 384};
    std::shared_ptr<InvaderModel> model;
    std::vector<std::shared_ptr<InvaderModelVO>> reports;
    std::vector<FlowerVOPtr> flowers;

    explicit Invaders(int bpm) : model(std::make_shared<InvaderModel>(bpm, scope.stage)) {
        model->addEventListener(
            "update", [this](platform::Event& e) { reports.push_back(e.dataAs<InvaderModelVO>()); });
        // The speeds differ in size and sign, so aiming at the wrong flower gives a clearly
        // different target point.
        for (double speed : {0.4, -0.6}) {
            flowers.push_back(testsupport::FlowerRecord::blank().speed(speed).orbit(192, 192));
        }
        model->activeFlowers(flowers);
        OrbitCoordinateVO a, b;
        // Both orbits start at step 3.0, which is the 3.0 the aiming test adds its flight time to.
        a.step = b.step = 3.0;
        model->activeFlowerCoordinates({a, b});
    }
    static ScoreNoteVOPtr note(const char* type) {
        auto n = std::make_shared<ScoreNoteVO>();
        n->noteType = type;
        return n;
    }
    std::vector<std::string> types() const {
        std::vector<std::string> t;
        for (auto& r : reports) t.push_back(r->type);
        return t;
    }
};

// Ten eighth notes of flight at 135 bpm last 10 * 30 / 135 = 2.22 s, or 133 whole frames of 1/60
// s.
TEST(InvaderModel, BirdAimsWhereItsFlowerWillStandWhenItArrives) {
    // bpm, frames to arrival.
    for (auto [bpm, frames] : {std::pair{135, 133}, std::pair{150, 120}, std::pair{120, 150}}) {
        Invaders inv(bpm);
        // flower index draw, then the start point's two draws.
        ScriptedRandom random({0.75, 0.5, 0.25});
        inv.model->newNote(Invaders::note("bird"));
        ASSERT_EQ(inv.reports.size(), 1u);
        ASSERT_EQ(inv.reports[0]->type, "newInvader");
        ASSERT_EQ(inv.reports[0]->invaderVect.size(), 1u);
        auto bird = inv.reports[0]->invaderVect[0];
        EXPECT_TRUE(std::dynamic_pointer_cast<BirdVO>(bird));
        // The draw 0.75 over two flowers gives 0.75 * 2 = 1.5, cut to index 1.
        EXPECT_EQ(bird->targetFlowerVO, inv.flowers[1]);
        // The start point equals the other two draws scaled by the stage and negated: -0.5 * 512 =
        // -256 and -0.25 * 384 = -96.
        EXPECT_EQ(bird->startX, -256);
        EXPECT_EQ(bird->startY, -96);
        // At 135 bpm this is 3.0 + 132 / 60 = 5.2, so the angle is 5.2 * -0.6 = -3.12 and the
        // expected target is about (160, 189). The tolerance of 1 absorbs a cut to a whole pixel
        // falling on the other side.
        double ahead = 3.0 + (frames - 1) / 60.0;
        double a = ahead * -0.6;
        EXPECT_NEAR(bird->targetX, static_cast<int>(std::cos(a) * 96 + 256), 1) << bpm;
        EXPECT_NEAR(bird->targetY, static_cast<int>(std::sin(a) * 96 + 192), 1) << bpm;
        EXPECT_EQ(bird->letterText, "");
        EXPECT_FALSE(bird->isTutorialNote);
        EXPECT_DOUBLE_EQ(bird->targetTime, AudioUtils::convertEighthNoteToSeconds(bpm, 10));
        EXPECT_TRUE(inv.model->active());
        EXPECT_EQ(inv.model->activeInvaderVO(), bird);
    }
}

TEST(InvaderModel, EachFlowerIsAimedAtWithEqualChance) {
    Invaders inv(135);
    ScriptedRandom random;
    int first = 0;
    for (int i = 0; i < 10; ++i) {
        // The first draws run 0.05, 0.15 and so on to 0.95, the middles of ten equal slices, so
        // five lie below one half and belong to the first flower. The two zeros serve the start
        // point.
        random.push({(i + 0.5) / 10, 0, 0});
        inv.model->newNote(Invaders::note("bird"));
        first += inv.reports.back()->invaderVect[0]->targetFlowerVO == inv.flowers[0];
    }
    EXPECT_EQ(first, 5);
}

TEST(InvaderModel, BeeMakesNothingButIsStillAnnounced) {
    Invaders inv(135);
    inv.model->newNote(Invaders::note("bee"));
    ASSERT_EQ(inv.types(), std::vector<std::string>{"newInvader"});
    EXPECT_TRUE(inv.reports[0]->invaderVect.empty());
    EXPECT_FALSE(inv.model->active());
    EXPECT_EQ(inv.model->activeInvaderVO(), nullptr);
}

TEST(InvaderModel, InvadersAgeByFrameTimeAndExpireIndependently) {
    Invaders inv(135);
    ScriptedRandom random({}, 0.1);
    double t1 = AudioUtils::convertEighthNoteToSeconds(135, 1);
    double dt = 1.0 / 60;
    inv.model->newNote(Invaders::note("bird"));
    auto first = inv.reports.back()->invaderVect[0];
    // One beat later the second is read.
    int frames = 0;
    // At 135 bpm an eighth note is 0.222 s, so this takes 14 frames. They age only the first bird.
    while (frames * dt < t1) {
        inv.scope.stage->advanceTime(dt);
        ++frames;
    }
    inv.model->newNote(Invaders::note("bird"));
    auto second = inv.reports.back()->invaderVect[0];
    // Drops the newInvader reports, because the loop below accepts nothing but invaderSucceeds.
    inv.reports.clear();

    int firstExpiry = -1;
    int secondExpiry = -1;
    bool sawFirstInWindow = false;
    // Here f counts frames since the first note was read, hence the start at frames + 1. The limit
    // of 400 ends the loop if the second bird never expires.
    for (int f = frames + 1; f < 400 && secondExpiry < 0; ++f) {
        inv.scope.stage->advanceTime(dt);
        if (first->active()) sawFirstInWindow = true;
        for (auto& r : inv.reports) {
            ASSERT_EQ(r->type, "invaderSucceeds");
            if (r->invaderVect[0] == first) firstExpiry = f;
            if (r->invaderVect[0] == second) secondExpiry = f;
        }
        inv.reports.clear();
    }
    EXPECT_TRUE(sawFirstInWindow);
    // Each expires in the first frame whose summed time reaches t(10) + t(2)
    // (at 135 bpm 160 frames of 1/60 s fall just short of it), counted from its
    // own reading.
    double bound =
        AudioUtils::convertEighthNoteToSeconds(135, 10) + AudioUtils::convertEighthNoteToSeconds(135, 2);
    int framesToExpiry = 0;
    // Adds dt step by step instead of dividing, so that rounding builds up as it does in a running
    // sum.
    for (double sum = 0; sum < bound; sum += dt) ++framesToExpiry;
    EXPECT_EQ(framesToExpiry, 161);
    EXPECT_EQ(firstExpiry, framesToExpiry);
    // The second bird is read 14 frames late and so expires in frame 175. Taking those frames off
    // shows that it had its full time.
    EXPECT_EQ(secondExpiry - frames, framesToExpiry);
    EXPECT_FALSE(first->correctResponse);
    EXPECT_FALSE(inv.model->active());
}

TEST(InvaderModel, RemovingTheOldestDoesNotDelayTheNext) {
    Invaders inv(120);
    double dt = 1.0 / 60;
    inv.model->newNote(Invaders::note("bird"));
    inv.scope.stage->advanceTime(dt);
    inv.model->newNote(Invaders::note("bird"));
    auto second = inv.reports.back()->invaderVect[0];
    inv.scope.stage->advanceTime(dt);
    inv.model->removeActiveInvaderVO();
    EXPECT_EQ(inv.model->activeInvaderVO(), second);
    inv.scope.stage->advanceTime(dt);
    // The second bird has lived through two frames, one on each side of the removal, so a frame
    // skipped when the list shrinks would show here.
    EXPECT_DOUBLE_EQ(second->passedTime, 2 * dt);

    // After close, stage time no longer reaches the birds, so the age stays at two frames.
    inv.model->close();
    inv.scope.stage->advanceTime(dt);
    EXPECT_DOUBLE_EQ(second->passedTime, 2 * dt);
}

}  // namespace

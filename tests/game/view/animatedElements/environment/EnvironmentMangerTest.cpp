/*
 * Checks the sun, rain, moon and storm effects and the manager that builds them from note-action
 * records and plays them by note type. A play test opens a WeatherScope, builds an effect or a
 * manager from a VO, starts it with a record that names only the type, and then steps time with
 * scope.run, which advances stage and juggler together in frames of 1/60 s. Expected durations and
 * peaks come from the VO the effect was built from. Values that rise and fall again within one run
 * are gathered in a per-frame callback, because a look at the end would miss them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "assets/QuorvaleContent.h"
#include "framework/utils/ImageUtils.h"
#include "game/model/noteTypeActions/NoteActionModel.h"
#include "game/model/noteTypeActions/StormVO.h"
#include "game/view/animatedElements/environment/EnvironmentManger.h"
#include "game/view/animatedElements/environment/Moon.h"
#include "game/view/animatedElements/environment/Rain.h"
#include "game/view/animatedElements/environment/Storm.h"
#include "game/view/animatedElements/environment/Sun.h"
#include "game/view/animatedElements/environment/WeatherTestSupport.h"
#include "platform/filters/ColorMatrixFilter.h"

using weathertest::WeatherScope;

namespace {

constexpr double PI = std::numbers::pi;

// Fills in nothing but the type. That is enough to start a play, because the tests expect the
// timing and strength of the VO given when the effect was built, not of the record passed to the
// play call.
NoteActionVO recordOf(const std::string& type) {
    NoteActionVO vo;
    vo.noteType = type;
    return vo;
}

}  // namespace

// The levels' starting weather, straight from the note-action model (no
// upgrades bought: every effect at level 1).
TEST(EnvironmentMangerTest, BuildsOneEffectPerWeatherRecordInListOrder) {
    WeatherScope scope;
    NoteActionModel model(nullptr);
    struct Case {
        int level;
        std::vector<std::string> types;  // bottom to top
    };
    // Level 1 has no weather, so the manager must accept an empty list and end up with no
    // children.
    for (const Case& c : {Case{1, {}}, Case{2, {"sun", "rain"}}, Case{7, {"moon", "rain"}}}) {
        SCOPED_TRACE(c.level);
        auto manager = platform::make<EnvironmentManger>();
        manager->initEnvironments(model.createEnvironments(c.level));
        ASSERT_EQ(manager->numChildren(), static_cast<int>(c.types.size()));
        for (std::size_t i = 0; i < c.types.size(); ++i) {
            auto* effect = manager->effect(c.types[i]);
            ASSERT_NE(effect, nullptr);
            // The effect comes back through a different pointer type than the child, so it is cast
            // to DisplayObject before the two are compared. Equal pointers at index i prove that
            // list order is also stacking order.
            EXPECT_EQ(dynamic_cast<platform::DisplayObject*>(effect),
                      manager->getChildAt(static_cast<int>(i)));
        }
        // The manager was never put on the stage, so the scope's clearing of the stage would not
        // reach it. It has to be disposed by hand before the next level is tried.
        manager->dispose();
    }
}

// A note type's row of the content table says what a caught one does; its code
// is here: a record for every type with an effect, and a weather effect for
// every type whose effect is weather.
TEST(EnvironmentMangerTest, EveryNoteTypeOfTheContentTableHasTheCodeOfItsEffect) {
    WeatherScope scope;
    NoteActionModel model(nullptr);
    for (const auto& row : QuorvaleContent::NOTE_TYPES) {
        SCOPED_TRACE(row.name);
        // Whatever evaluateTemp logs for a type is swallowed here and thrown away. The capture
        // must end before the next row starts one, since googletest allows a single stderr capture
        // at a time.
        testing::internal::CaptureStderr();
        auto record = model.evaluateTemp(row.name, 1);
        testing::internal::GetCapturedStderr();
        // Checked in both directions: a type marked None must give no record, and a type with any
        // other effect must give one.
        EXPECT_EQ(record != nullptr, row.effect != QuorvaleContent::Effect::None);
        if (record) {
            EXPECT_EQ(record->noteType, row.name);
        }

        // A second, hand-made record is used because evaluateTemp may have given none for this
        // row. The manager is asked about every row, and only the weather rows may produce an
        // effect.
        auto bare = std::make_shared<NoteActionVO>();
        bare->noteType = row.name;
        auto manager = platform::make<EnvironmentManger>();
        manager->initEnvironments({bare});
        EXPECT_EQ(manager->effect(row.name) != nullptr, row.effect == QuorvaleContent::Effect::Weather);
        manager->dispose();
    }
}

TEST(EnvironmentMangerTest, SkipsUnknownTypesAndLetsALaterRecordOfATypeTakeItsEntry) {
    WeatherScope scope;
    auto manager = platform::make<EnvironmentManger>();
    auto seed = std::make_shared<NoteActionVO>();
    seed->noteType = "seed";
    // Three records give two children: the seed record adds nothing, and both rains are built. The
    // level 5 rain is built last, so it sits at index 1 and is the one found under "rain". Its 15
    // clouds tell it from the level 1 rain, which has 4.
    manager->initEnvironments({RainVO::build(1), seed, RainVO::build(5)});
    ASSERT_EQ(manager->numChildren(), 2);
    auto* later = dynamic_cast<Rain*>(manager->effect("rain"));
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later, manager->getChildAt(1));
    EXPECT_EQ(later->numClouds(), 15);

    // Only the later one plays; the earlier stays on screen, untouched.
    auto* earlier = static_cast<Rain*>(manager->getChildAt(0));
    manager->animateEnvironment(recordOf("rain"));
    scope.run(1.0);
    EXPECT_GT(later->vignette()->alpha(), 0);
    EXPECT_EQ(earlier->vignette()->alpha(), 0);
    manager->dispose();
}

// An unknown type must be harmless at play time as well as at build time. The whole captured text
// is compared, including the newline, so a second log line would fail the test too.
TEST(EnvironmentMangerTest, PlayingATypeWithoutAnEffectLogsOneLineAndPlaysNothing) {
    WeatherScope scope;
    auto manager = platform::make<EnvironmentManger>();
    manager->initEnvironments({SunVO::build(1)});
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(manager->animateEnvironment(recordOf("storm")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Note type not found in dictionary: storm\n");
    // Nothing played.
    scope.run(0.5);
    // The sun is the only effect built, so its orb and vignette still being invisible after half a
    // second shows that no other effect was played in place of the missing storm.
    auto* sun = dynamic_cast<Sun*>(manager->effect("sun"));
    EXPECT_EQ(sun->orb()->alpha(), 0);
    EXPECT_EQ(sun->vignette()->alpha(), 0);
    manager->dispose();
}

// The sun at upgrade level 5 over a whole play, frame by frame.
TEST(SunTest, LevelFivePlaysItsRiseAndSunsetAndEndsInvisible) {
    WeatherScope scope;
    auto vo = SunVO::build(5);
    auto sun = platform::make<Sun>(vo);
    scope.stage->addChild(sun);
    // The 64 beams, baked as one picture about their apex: wider than one
    // beam's length (the stage's width over the eightfold scale).
    EXPECT_EQ(vo->numBeams, 64);
    ASSERT_EQ(sun->beams()->numChildren(), 1);
    // With a 512 point stage and the eightfold scale a beam is 64 points long, so the picture must
    // be wider than 76.8. A fan that reached out to one side of the apex only would stay close to
    // 64.
    const double beamLength = ImageUtils::appWidth() / Sun::SCALE_DOWN;
    EXPECT_GT(sun->beams()->getChildAt(0)->width(), beamLength * 1.2);
    EXPECT_EQ(vo->colorsArray, (std::vector<int>{0xDC0001, 0xCDA768}));
    EXPECT_EQ(vo->lineColor, 0xE4DEC0);
    // Fixes the stacking: the beams lie behind everything else in the sun, and the ring blast has
    // four children beneath it.
    EXPECT_EQ(sun->getChildIndex(sun->beams().get()), 0);
    EXPECT_EQ(sun->getChildIndex(sun->ringBlast().get()), 4);
    // About `radius` points across at its start, with its outline and a clear texel all round.
    EXPECT_NEAR(sun->orb()->width(), vo->radius, vo->radius * 0.2);
    EXPECT_EQ(sun->orb()->y(), vo->startY);

    // The three checks after this call run before any frame has passed, so animate itself must
    // show the orb and start both emitters, not a tween's first update.
    sun->animate(recordOf("sun"));
    EXPECT_EQ(sun->orb()->alpha(), 1);
    EXPECT_TRUE(sun->sparks()->isEmitting());
    EXPECT_TRUE(sun->ringBlast()->isEmitting());

    // Both values are back at zero by the end of the play, so their maxima are collected frame by
    // frame. The rotation maximum is carried on into the next run.
    double peakVignette = 0, maxBeamsRotation = 0;
    scope.run(1.05, [&] {
        peakVignette = std::max(peakVignette, sun->vignette()->alpha());
        maxBeamsRotation = std::max(maxBeamsRotation, sun->beams()->rotation());
    });
    // Arrived at the centre, sparks done, rings still blasting.
    EXPECT_NEAR(sun->orb()->x(), vo->endX, 0.5);
    EXPECT_NEAR(sun->orb()->y(), vo->endY, 0.5);
    EXPECT_NEAR(peakVignette, 1.0, 0.02);
    EXPECT_FALSE(sun->sparks()->isEmitting());
    EXPECT_TRUE(sun->ringBlast()->isEmitting());
    EXPECT_GT(sun->orb()->alpha(), 0.99);

    // 27 more frames after the first 63 bring the play to 90 frames, which is 1.5 s.
    scope.run(0.45, [&] { maxBeamsRotation = std::max(maxBeamsRotation, sun->beams()->rotation()); });
    // 1.5 s: the sun has set, returned below the screen, beams turned back.
    EXPECT_EQ(sun->orb()->alpha(), 0);
    EXPECT_EQ(sun->orb()->y(), vo->startY);
    EXPECT_EQ(sun->beams()->alpha(), 0);
    EXPECT_EQ(sun->vignette()->alpha(), 0);
    // The beams must really have turned by more than an eighth of a full turn. Without this, the
    // final check for a rotation of zero would also pass for beams that never moved.
    EXPECT_GT(maxBeamsRotation, PI / 4);
    EXPECT_TRUE(sun->ringBlast()->isEmitting());

    scope.run(1.1);  // 2.6 s: the ring blast's 2.5 s are over
    EXPECT_FALSE(sun->ringBlast()->isEmitting());
    EXPECT_NEAR(sun->beams()->rotation(), 0, 1e-9);
}

// Guards against two plays each running their own sunset. The second animate arrives 0.3 s into
// the first, while the orb is still rising, and the pair must end as a single play does.
TEST(SunTest, TwoQuickPlaysRiseOnceAndSetOnce) {
    WeatherScope scope;
    auto vo = SunVO::build(1);
    auto sun = platform::make<Sun>(vo);
    scope.stage->addChild(sun);
    sun->animate(recordOf("sun"));
    scope.run(0.3);
    const double yAfterFirst = sun->orb()->y();
    sun->animate(recordOf("sun"));
    // The second move continues upwards from where the orb is.
    bool wentBack = false;
    int returns = 0;
    double lastY = sun->orb()->y();
    scope.run(2.0, [&] {
        const double y = sun->orb()->y();
        // Upwards is towards smaller y, so a rising orb never raises y. A growth of more than one
        // point within a frame can only be the jump back below the screen, and the margin keeps
        // rounding from being counted.
        if (y > lastY + 1) {
            wentBack = true;
            ++returns;
        }
        lastY = y;
    });
    EXPECT_LT(yAfterFirst, vo->startY);
    EXPECT_EQ(returns, 1) << "the orb should jump back below the screen once";
    EXPECT_TRUE(wentBack);
    EXPECT_EQ(sun->orb()->y(), vo->startY);
    EXPECT_EQ(sun->orb()->alpha(), 0);
    // Turned back once, not twice.
    EXPECT_NEAR(sun->beams()->rotation(), 0, 1e-9);
    EXPECT_EQ(sun->beams()->alpha(), 0);
}

TEST(RainTest, CloudsWaitOffBothEdgesAtTheirLevelsScale) {
    WeatherScope scope;
    struct Case {
        int level, clouds, left;
    };
    // The left edge takes the larger half of an odd number: 15 clouds split into 8 on the left and
    // 7 on the right, while 4 split evenly.
    for (const Case& c : {Case{1, 4, 2}, Case{5, 15, 8}}) {
        SCOPED_TRACE(c.level);
        auto vo = RainVO::build(c.level);
        auto rain = platform::make<Rain>(vo);
        ASSERT_EQ(rain->numClouds(), c.clouds);
        EXPECT_EQ(rain->getChildIndex(rain->vignette().get()), 1);
        int left = 0;
        for (int i = 0; i < c.clouds; ++i) {
            RainCloud* cloud = rain->cloudAt(i);
            EXPECT_EQ(cloud->rainDropsPerSec(), vo->rainDropsPerSec);
            EXPECT_GE(cloud->scaleX(), 1.0);
            // The upper bound is exclusive. The scale lies between 1 and 1 plus half the level's
            // multiplier, so a cloud is never shown smaller than it was drawn.
            EXPECT_LT(cloud->scaleX(), 1 + 0.5 * vo->cloudScaleMultiplier);
            // The waiting x is truncated towards zero, so a left cloud's edge may
            // reach up to a fraction of a point onto the stage.
            const bool isLeft = cloud->x() + cloud->width() < 1;
            // 512 is the stage width, so a right cloud waits wholly outside. The next check also
            // fixes the order: the left clouds come first, then the right ones.
            EXPECT_TRUE(isLeft || cloud->x() >= 512) << "cloud " << i << " at " << cloud->x();
            EXPECT_EQ(isLeft, i < c.left);
            left += isLeft;
        }
        EXPECT_EQ(left, c.left);
        rain->dispose();
    }
}

TEST(RainTest, RainCloudDropsAtMostOnePerFrameAndLetsThemFall) {
    WeatherScope scope;
    auto cloud = platform::make<RainCloud>(15);
    scope.stage->addChild(cloud);
    scope.run(0.5);
    EXPECT_EQ(cloud->numDrops(), 0) << "no rain before start";

    cloud->start();
    int maxPerFrame = 0, last = 0;
    scope.run(1.0, [&] {
        // Counts the growth since the previous frame, so two drops made in one frame would show as
        // 2 even if the total after a second were still right.
        maxPerFrame = std::max(maxPerFrame, cloud->numDrops() - last);
        last = cloud->numDrops();
    });
    EXPECT_EQ(maxPerFrame, 1);
    // 15 drops a second is one every 4 frames of 1/60 s, so 60 frames give at most 15. The lower
    // bound leaves room for the delay before the first drop and for rounding.
    EXPECT_GE(cloud->numDrops(), 13);
    EXPECT_LE(cloud->numDrops(), 15);
    ASSERT_EQ(cloud->dropContainer()->numChildren(), cloud->numDrops());
    ASSERT_GT(cloud->numDrops(), 0);
    // The first drop has fallen about 300 points per second since it was made.
    EXPECT_GT(cloud->dropContainer()->getChildAt(0)->y(), 250);
    EXPECT_LT(cloud->dropContainer()->getChildAt(0)->y(), 300.01);
    for (int i = 0; i < cloud->numDrops(); ++i) {
        EXPECT_GE(cloud->dropContainer()->getChildAt(i)->x(), 0);
        EXPECT_LE(cloud->dropContainer()->getChildAt(i)->x(), cloud->cloudSprite()->width());
    }

    // A long frame still makes only one drop: the excess time is dropped.
    const int before = cloud->numDrops();
    // This is one single frame of a whole second. At 15 drops a second the cloud would owe 15, yet
    // it may add only one.
    scope.run(1.0, 1.0);
    EXPECT_EQ(cloud->numDrops(), before + 1);

    // Stopping also removes the drops still in the air, so the count is zero at once and stays
    // there.
    cloud->stop();
    EXPECT_EQ(cloud->numDrops(), 0);
    EXPECT_FALSE(cloud->isRaining());
    scope.run(0.5);
    EXPECT_EQ(cloud->numDrops(), 0);
}

TEST(RainTest, APlayCrossesEveryCloudAndOverlappingPlaysEndStoppedAtTheWaitingPlace) {
    WeatherScope scope;
    auto vo = RainVO::build(5);
    auto rain = platform::make<Rain>(vo);
    scope.stage->addChild(rain);
    const int k = rain->numClouds();
    rain->animate(recordOf("rain"));
    // Raining and crossing are over when the run ends, so each cloud's flag is set once in any
    // frame and kept. The same callback serves both runs, so flags and peak cover the two
    // overlapping plays together.
    std::vector<bool> rained(k, false), crossed(k, false);
    double peak = 0;
    auto watch = [&] {
        peak = std::max(peak, rain->vignette()->alpha());
        for (int i = 0; i < k; ++i) {
            RainCloud* c = rain->cloudAt(i);
            if (c->isRaining()) rained[i] = true;
            const double x = c->x();
            // A cloud counts as having crossed only when it lies completely inside the 512 point
            // stage, not when an edge merely peeps in.
            if (x > 0 && x + c->width() < 512) crossed[i] = true;
        }
    };
    scope.run(1.5, watch);
    rain->animate(recordOf("rain"));  // a second play while the clouds cross
    scope.run(6.0, watch);
    EXPECT_NEAR(peak, vo->vignetteAlpha, 0.02);
    EXPECT_EQ(rain->vignette()->alpha(), 0);
    for (int i = 0; i < k; ++i) {
        SCOPED_TRACE(i);
        RainCloud* c = rain->cloudAt(i);
        EXPECT_TRUE(rained[i]);
        EXPECT_TRUE(crossed[i]);
        EXPECT_FALSE(c->isRaining());
        EXPECT_EQ(c->numDrops(), 0);
        // Exact equality is intended: each cloud must be put back on its waiting place, with no
        // remainder left by the interrupted tween.
        EXPECT_EQ(c->x(), rain->waitingX(i));
    }
}

TEST(MoonTest, IsAsWideAsTheEyeAndPlaysItsDarkness) {
    WeatherScope scope;
    auto vo = MoonVO::build(5);
    auto moon = platform::make<Moon>(vo);
    scope.stage->addChild(moon);
    // Nine tenths of the stage height of 384, which is 345.6 points. The bounds below are taken in
    // stage coordinates and must be centred on 256, 192.
    EXPECT_NEAR(moon->moon()->width(), 0.9 * 384, 0.5);
    EXPECT_NEAR(moon->moon()->scaleX(), 1, 0.01) << "the picture is drawn at the size it shows";
    auto bounds = moon->moon()->getBounds(scope.stage.get());
    EXPECT_NEAR(bounds.x + bounds.width / 2, 256, 0.5);
    EXPECT_NEAR(bounds.y + bounds.height / 2, 192, 0.5);
    EXPECT_EQ(moon->stars()->maxCapacity(), 375);
    EXPECT_EQ(moon->stars()->emitterXVariance(), 300);
    EXPECT_EQ(moon->moon()->alpha(), 0);

    moon->animate(recordOf("moon"));
    EXPECT_NE(moon->moon()->filter(), nullptr);
    // The moon is fully visible after a quarter of tweenTimeIn, and the small extra makes sure
    // that the frame which ends the fade has run. The next run adds the other three quarters, when
    // the vignette reaches its peak and the stars stop.
    scope.run(vo->tweenTimeIn / 4 + 0.02);
    EXPECT_GT(moon->moon()->alpha(), 0.99);
    EXPECT_TRUE(moon->stars()->isEmitting());
    scope.run(vo->tweenTimeIn * 0.75);
    EXPECT_NEAR(moon->vignette()->alpha(), vo->vignetteAlpha, 0.02);
    EXPECT_FALSE(moon->stars()->isEmitting());
    EXPECT_GT(moon->moon()->alpha(), 0.99) << "the fade waits 0.25 s";
    scope.run(0.6);
    EXPECT_EQ(moon->moon()->alpha(), 0);
    EXPECT_EQ(moon->vignette()->alpha(), 0);
    EXPECT_NE(moon->moon()->filter(), nullptr) << "the moon keeps its last filter";
}

// What each level's filter does to a white pixel.
TEST(MoonTest, FilterDarkensAndTintsFromLevelFour) {
    auto whiteThrough = [](int level) {
        // One opaque white pixel. With alpha at 255 the premultiplied and the plain colours are
        // the same, so the result shows the matrix alone. For levels 1 to 3 it is 0.8 * 255 = 204
        // in all three channels, a plain darkening without a tint.
        std::uint8_t px[4] = {255, 255, 255, 255};
        Moon::filterFor(level)->matrix().applyToPremultipliedRGBA(px, 1);
        return std::array<int, 3>{px[0], px[1], px[2]};
    };
    for (int level : {1, 2, 3}) {
        SCOPED_TRACE(level);
        auto c = whiteThrough(level);
        EXPECT_NEAR(c[0], 204, 3);
        EXPECT_EQ(c[0], c[1]);
        EXPECT_EQ(c[1], c[2]);
    }
    auto four = whiteThrough(4), five = whiteThrough(5);
    EXPECT_LT(four[2], four[0] - 20);  // yellowed: blue falls most
    EXPECT_LT(five[2], four[2]);       // and more so at five
    EXPECT_LT(five[0], 204);
}

TEST(StormTest, DarkensAndBurstsThenClears) {
    WeatherScope scope;
    auto vo = StormVO::build(1);
    auto storm = platform::make<Storm>(vo);
    scope.stage->addChild(storm);
    EXPECT_EQ(storm->particles()->maxCapacity(), storm->particles()->config().maxParticles);
    storm->animate(recordOf("storm"));
    double peak = 0;
    // The vignette needs the whole of tweenTimeIn to reach its peak, so the run is exactly that
    // long. The second run adds 0.1 s to tweenTimeOut so that the fade has surely ended.
    scope.run(vo->tweenTimeIn, [&] { peak = std::max(peak, storm->vignette()->alpha()); });
    EXPECT_NEAR(peak, vo->vignetteAlpha, 0.02);
    EXPECT_GT(storm->particles()->numParticles(), 0);
    scope.run(vo->tweenTimeOut + 0.1);
    EXPECT_FALSE(storm->particles()->isEmitting());
    EXPECT_EQ(storm->vignette()->alpha(), 0);
}

// Disposing the manager mid-play releases every effect's particle systems and
// their textures; nothing is advanced or called back afterwards.
TEST(EnvironmentMangerTest, DisposalMidPlayReleasesParticlesAndTextures) {
    WeatherScope scope;
    // Taken after the scope has loaded the atlases, so their textures belong to the baseline.
    const int texturesBefore = platform::Texture::liveCount();
    auto manager = platform::make<EnvironmentManger>();
    scope.stage->addChild(manager);
    manager->initEnvironments({SunVO::build(3), RainVO::build(3), MoonVO::build(3), StormVO::build(1)});
    // These shared pointers keep the systems alive beyond the manager's dispose, so their state
    // can still be asked for. They are cleared before the final count, or they could hold textures
    // themselves.
    std::vector<std::shared_ptr<platform::ParticleSystem>> systems;
    auto* sun = dynamic_cast<Sun*>(manager->effect("sun"));
    systems = {sun->sparks(), sun->ringBlast(), dynamic_cast<Moon*>(manager->effect("moon"))->stars(),
               dynamic_cast<Storm*>(manager->effect("storm"))->particles()};
    // The systems are in the juggler as soon as they are built, before any play, so dispose has to
    // take them out even when an effect was never played.
    for (auto& s : systems) EXPECT_TRUE(platform::Juggler::main().contains(s.get()));
    for (const char* type : {"sun", "rain", "moon", "storm"}) manager->animateEnvironment(recordOf(type));
    scope.run(0.6);

    manager->dispose();
    for (auto& s : systems) {
        EXPECT_TRUE(s->isDisposed());
        EXPECT_FALSE(platform::Juggler::main().contains(s.get()));
        EXPECT_TRUE(s->texture()->isDisposed());
    }
    EXPECT_EQ(manager->effect("sun"), nullptr);
    scope.run(3.0);  // the tweens of the disposed effects never call back
    systems.clear();
    EXPECT_LE(platform::Texture::liveCount(), texturesBefore);
}

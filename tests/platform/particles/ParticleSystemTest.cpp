/*
 * Drives a particle system by hand-fed time steps, with no rendering, and checks its counts,
 * positions and bounds. Definitions are parsed from XML into a config, the config and a small
 * texture make a system, and a fixed random seed makes its draws repeatable. Most expected numbers
 * follow from one definition's rate and life range, so changing those values means working the
 * numbers out again.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/Juggler.h"
#include "platform/particles/ParticleSystem.h"

using namespace platform;

namespace {

// 50 particles over a life of 2 +- 0.5 s: 25 a second.
const char* kSparks = R"(<particleEffect>
  <emitter type="gravity" maxParticles="50" xVariance="20" yVariance="5"/>
  <life value="2" variance="0.5"/>
  <angle value="270" variance="45"/>
  <speed value="100" variance="20"/>
  <gravity x="0" y="50"/>
  <radialAcceleration value="10" variance="5"/>
  <size start="8" startVariance="2" end="2"/>
  <color><start r="1" g="0.5" b="0" a="1"/><end r="1" g="0" b="0" a="0"/></color>
  <blend source="sourceAlpha" destination="one"/>
</particleEffect>)";

TexturePtr whiteTexture() {
    return Texture::fromPixels(std::vector<std::uint8_t>(4 * 4 * 4, 255), 4, 4);
}

std::shared_ptr<ParticleSystem> seeded(const char* xml, int capacity = -1) {
    auto ps = make<ParticleSystem>(ParticleConfig::parse(xml), whiteTexture(), capacity);
    ps->setRandomSeed(1234);
    return ps;
}

void run(ParticleSystem& ps, double seconds, double step = 0.1) {
    for (double t = 0; t + 1e-9 < seconds; t += step) ps.advanceTime(step);
}

TEST(ParticleConfig, ReadsTheDefinition) {
    ParticleConfig c = ParticleConfig::parse(kSparks);
    EXPECT_TRUE(c.valid);
    EXPECT_EQ(c.maxParticles, 50);
    EXPECT_DOUBLE_EQ(c.lifeSpan.value, 2);
    EXPECT_DOUBLE_EQ(c.lifeSpan.variance, 0.5);
    EXPECT_DOUBLE_EQ(c.emitterXVariance, 20);
    EXPECT_DOUBLE_EQ(c.gravity.y, 50);
    EXPECT_DOUBLE_EQ(c.startSize.variance, 2);
    EXPECT_DOUBLE_EQ(c.endColor.a, 0);
    // The pair sourceAlpha and one is read as additive blending.
    EXPECT_EQ(c.blendMode, BlendMode::Add);
    EXPECT_DOUBLE_EQ(c.emissionRate(), 25);
}

// A cut-off document, a wrong root element and empty text must all parse without throwing, and
// starting the result must be harmless.
TEST(ParticleConfig, DamagedDefinitionEmitsNothing) {
    for (const char* xml : {"<particleEffect><emitter", "<somethingElse/>", ""}) {
        auto ps = make<ParticleSystem>(ParticleConfig::parse(xml, "test"), whiteTexture());
        EXPECT_FALSE(ps->config().valid);
        ps->start();
        run(*ps, 1);
        EXPECT_EQ(ps->numParticles(), 0);
    }
}

TEST(ParticleSystem, StartedForADurationEmitsItsCountThenEmpties) {
    auto ps = seeded(kSparks);
    EXPECT_EQ(ps->getBounds(nullptr), (Rectangle{0, 0, 0, 0}));
    ps->start(1.0);
    run(*ps, 1.0);
    // No particle lives shorter than 1.5 s, so all 25 are still there.
    EXPECT_EQ(ps->numParticles(), 25);
    EXPECT_FALSE(ps->isEmitting());
    for (const auto& p : ps->particles()) {
        EXPECT_GE(p.life, 1.5);
        EXPECT_LE(p.life, 2.5);
    }
    // The longest life has run out 2.5 s after the last birth.
    run(*ps, 2.4);
    // A survivor here needs a birth near the end of the emission and a life close to 2.5 s, so
    // this check depends on the seed's draws.
    EXPECT_GT(ps->numParticles(), 0);
    run(*ps, 0.2);
    EXPECT_EQ(ps->numParticles(), 0);
    ps->setPosition(30, 40);
    EXPECT_EQ(ps->getBounds(nullptr), (Rectangle{30, 40, 0, 0}));
}

TEST(ParticleSystem, CapacityCapsTheLiveCount) {
    auto ps = seeded(kSparks, 10);
    ps->start();
    // These 5 s are twice the longest life, so the first particles have died and their places have
    // been refilled.
    for (int frame = 0; frame < 100; ++frame) {
        ps->advanceTime(0.05);
        ASSERT_LE(ps->numParticles(), 10);
    }
    EXPECT_EQ(ps->numParticles(), 10);
    // Lowering the capacity drops the surplus at once, with no time step between.
    ps->setMaxCapacity(4);
    EXPECT_EQ(ps->numParticles(), 4);
    ps->stop(true);
    EXPECT_EQ(ps->numParticles(), 0);
}

TEST(ParticleSystem, SameSeedSameParticles) {
    auto a = seeded(kSparks), b = seeded(kSparks);
    a->start();
    b->start();
    run(*a, 0.5, 1.0 / 60);
    run(*b, 0.5, 1.0 / 60);
    // Equal counts must be asserted first, since the loop indexes both lists by the length of one.
    ASSERT_EQ(a->numParticles(), b->numParticles());
    ASSERT_GT(a->numParticles(), 0);
    for (int i = 0; i < a->numParticles(); ++i) {
        EXPECT_DOUBLE_EQ(a->particles()[i].x, b->particles()[i].x);
        EXPECT_DOUBLE_EQ(a->particles()[i].y, b->particles()[i].y);
    }
    Rectangle bounds = a->getBounds(nullptr);
    EXPECT_GT(bounds.width, 0);
    EXPECT_GT(bounds.height, 0);
}

TEST(ParticleSystem, RadialParticlesCircleTheEmitterFromMaxToMinRadius) {
    auto ps = seeded(R"(<particleEffect>
      <emitter type="radial" maxParticles="1"/>
      <life value="1"/>
      <radius max="100" min="0" degreesPerSecond="90"/>
    </particleEffect>)");
    ps->setEmitterX(50);
    ps->start(1.0);
    ps->advanceTime(1.0);  // one particle a second: born now at radius 100, angle 0
    ASSERT_EQ(ps->numParticles(), 1);
    // Half of the 1 s life takes the radius from 100 to 50, and 90 degrees a second turns it by
    // 45, which is pi / 4.
    ps->advanceTime(0.5);
    const auto& p = ps->particles()[0];
    double dx = p.x - 50, dy = p.y;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 50, 1e-6);
    EXPECT_NEAR(std::atan2(dy, dx), M_PI / 4, 1e-6);
}

TEST(ParticleSystem, LeavesTheSchedulerOnPurgeAndOnDispose) {
    for (bool viaDispose : {false, true}) {
        auto ps = seeded(kSparks);
        Juggler::main().add(ps);
        ps->start();
        Juggler::main().advanceTime(0.5);
        EXPECT_GT(ps->numParticles(), 0);
        if (viaDispose) {
            ps->dispose();
        } else {
            Juggler::main().purge();
        }
        EXPECT_FALSE(Juggler::main().contains(ps.get()));
        int before = ps->numParticles();
        // Still scheduled, the endless emission would add about 12 particles here, and none could
        // have died yet at 1 s, so an unchanged count shows that no time reached it.
        Juggler::main().advanceTime(0.5);
        EXPECT_EQ(ps->numParticles(), before);
    }
}

}  // namespace

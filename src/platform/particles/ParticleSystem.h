#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "platform/anim/Animatable.h"
#include "platform/display/DisplayObject.h"
#include "platform/particles/ParticleConfig.h"
#include "platform/textures/Texture.h"

namespace platform {

// Particles of one texture, emitted by a definition (ParticleConfig). The
// system is a display object to add to the tree and an animatable to add to a
// juggler, which advances it; disposing it takes it off every juggler.
//
//   auto sparks = make<ParticleSystem>(ParticleConfig::load(dir + "/sunSparks.xml"), sparkTexture, 30);
//   Juggler::main().add(sparks);
//   layer->addChild(sparks);
//   sparks->start(1.0);  // emits for one second; the particles then live out their life spans
//
// Emission: maxParticles / life span particles per second (from the
// definition), counted in time, so a start for d seconds emits floor(d * rate)
// particles while the capacity allows; when the system is full, due particles
// are skipped rather than saved up. Particles live in the system's own space
// around (emitterX, emitterY). Emission and motion use only passed time.
class ParticleSystem : public DisplayObject, public Animatable {
public:
    static constexpr double kForever = std::numeric_limits<double>::infinity();

    // maxCapacity < 0 takes the definition's maxParticles.
    ParticleSystem(ParticleConfig config, TexturePtr texture, int maxCapacity = -1);

    void start(double duration = kForever);
    // Ends the emission; the particles alive live on unless cleared.
    void stop(bool clearParticles = false);
    bool isEmitting() const { return emissionTime_ > 0; }

    double emitterX() const { return emitterX_; }
    void setEmitterX(double v) { emitterX_ = v; }
    double emitterY() const { return emitterY_; }
    void setEmitterY(double v) { emitterY_ = v; }
    double emitterXVariance() const { return config_.emitterXVariance; }
    void setEmitterXVariance(double v) { config_.emitterXVariance = v; }
    double emitterYVariance() const { return config_.emitterYVariance; }
    void setEmitterYVariance(double v) { config_.emitterYVariance = v; }
    int maxCapacity() const { return maxCapacity_; }
    // Lowering the capacity below the live count drops the newest particles.
    void setMaxCapacity(int capacity);
    int numParticles() const { return static_cast<int>(particles_.size()); }
    double emissionRate() const { return emissionRate_; }
    const ParticleConfig& config() const { return config_; }
    const TexturePtr& texture() const { return texture_; }

    // For tests and effects that must repeat exactly.
    void setRandomSeed(std::uint32_t seed) { random_.seed(seed); }

    void advanceTime(double passedTime) override;
    const void* animationTarget() const override { return animationKey(this); }

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(const Point&) override { return nullptr; }
    void render(Painter& painter) override;
    int sendTextures() override;
    void dispose() override;

    struct Particle {
        double x = 0, y = 0;
        double originX = 0, originY = 0;  // the emitter when it was born
        double vx = 0, vy = 0;
        double radialAcceleration = 0, tangentialAcceleration = 0;
        double emitRadius = 0, emitRadiusDelta = 0, emitRotation = 0, emitRotationDelta = 0;
        double size = 0, sizeDelta = 0;
        double rotation = 0, rotationDelta = 0;
        double r = 1, g = 1, b = 1, a = 1;
        double dr = 0, dg = 0, db = 0, da = 0;
        double age = 0, life = 1;
    };
    const std::vector<Particle>& particles() const { return particles_; }

private:
    double spread(const ParticleConfig::Range& r);  // value +- variance
    void spawn();
    void move(Particle& p, double dt) const;

    ParticleConfig config_;
    TexturePtr texture_;
    int maxCapacity_;
    double emissionRate_;
    double emissionTime_ = 0;
    double emitAccumulator_ = 0;
    double emitterX_ = 0, emitterY_ = 0;
    std::vector<Particle> particles_;
    std::mt19937 random_;
};

}  // namespace platform

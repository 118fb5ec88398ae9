/*
 * Simulates and draws textured particles from a definition. Each advance first ages, removes and
 * moves the living particles, then turns the passed time into new ones. A new particle draws all
 * its random values at birth and stores its changes as rates per second, so moving it needs no
 * further random numbers. Drawing and bounds only read the resulting positions, sizes and colours.
 */
#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/app/Random.h"
#include "platform/render/GpuPrewarm.h"
#include "platform/render/Painter.h"

namespace platform {

namespace {
constexpr double kDegrees = std::numbers::pi / 180;
// A life span must stay positive: a particle still has to be born and die.
constexpr double kShortestLife = 1e-3;

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
}  // namespace

// The later initialisers read config_, not the moved-from parameter, which works because config_
// is declared first. The emission rate comes from the definition even when maxCapacity differs: 40
// particles over 1.5 s give about 26.7 a second, whatever the capacity.
ParticleSystem::ParticleSystem(ParticleConfig config, TexturePtr texture, int maxCapacity)
    : config_(std::move(config)),
      texture_(std::move(texture)),
      maxCapacity_(maxCapacity < 0 ? config_.maxParticles : maxCapacity),
      emissionRate_(config_.emissionRate()),
      random_(randomSeed()) {
    setBlendMode(config_.blendMode);
    particles_.reserve(static_cast<std::size_t>(std::max(0, maxCapacity_)));
}

// A new duration replaces what is left of the current one. Zero, negative and NaN durations are
// ignored and leave a running emission as it is.
void ParticleSystem::start(double duration) {
    if (isDisposed() || !(duration > 0)) return;
    emissionTime_ = duration;
}

void ParticleSystem::stop(bool clearParticles) {
    emissionTime_ = 0;
    // Drops the part of an interval already counted, so the next start begins with a full wait.
    emitAccumulator_ = 0;
    if (clearParticles) particles_.clear();
}

void ParticleSystem::setMaxCapacity(int capacity) {
    maxCapacity_ = std::max(0, capacity);
    if (numParticles() > maxCapacity_) particles_.resize(static_cast<std::size_t>(maxCapacity_));
}

// A zero variance takes no random number, so making one nonzero shifts all later values of a
// seeded run.
double ParticleSystem::spread(const ParticleConfig::Range& r) {
    if (r.variance == 0) return r.value;
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    return r.value + r.variance * unit(random_);
}

// The order of the spread calls is part of the result: with a fixed seed, reordering them gives
// different particles.
void ParticleSystem::spawn() {
    const ParticleConfig& c = config_;
    Particle p;
    // The deltas below divide by the life, so it must be settled first and be above zero.
    p.life = std::max(kShortestLife, spread(c.lifeSpan));
    p.originX = emitterX_;
    p.originY = emitterY_;
    p.x = spread({emitterX_, c.emitterXVariance});
    p.y = spread({emitterY_, c.emitterYVariance});
    double angle = spread(c.angle) * kDegrees;
    double speed = spread(c.speed);
    p.vx = std::cos(angle) * speed;
    p.vy = std::sin(angle) * speed;
    p.radialAcceleration = spread(c.radialAcceleration);
    p.tangentialAcceleration = spread(c.tangentialAcceleration);
    p.emitRadius = spread(c.maxRadius);
    // A rate per second: from radius 100 to 0 in a life of 2 s gives -50.
    p.emitRadiusDelta = (spread(c.minRadius) - p.emitRadius) / p.life;
    p.emitRotation = angle;
    p.emitRotationDelta = spread(c.rotatePerSecond) * kDegrees;
    if (c.emitterType == ParticleConfig::EmitterType::Radial) {
        p.x = emitterX_ + std::cos(p.emitRotation) * p.emitRadius;
        p.y = emitterY_ + std::sin(p.emitRotation) * p.emitRadius;
    }
    double startSize = std::max(0.0, spread(c.startSize));
    double endSize = std::max(0.0, spread(c.endSize));
    p.size = startSize;
    p.sizeDelta = (endSize - startSize) / p.life;
    double startRotation = spread(c.startRotation) * kDegrees;
    p.rotation = startRotation;
    p.rotationDelta = (spread(c.endRotation) * kDegrees - startRotation) / p.life;
    // Both ends are clamped before the rate is taken, so the colour reaches its clamped end value
    // just as the life runs out.
    auto channel = [&](double start, double startVar, double end, double endVar, double& value,
                       double& delta) {
        value = clamp01(spread({start, startVar}));
        delta = (clamp01(spread({end, endVar})) - value) / p.life;
    };
    channel(c.startColor.r, c.startColorVariance.r, c.endColor.r, c.endColorVariance.r, p.r, p.dr);
    channel(c.startColor.g, c.startColorVariance.g, c.endColor.g, c.endColorVariance.g, p.g, p.dg);
    channel(c.startColor.b, c.startColorVariance.b, c.endColor.b, c.endColorVariance.b, p.b, p.db);
    channel(c.startColor.a, c.startColorVariance.a, c.endColor.a, c.endColorVariance.a, p.a, p.da);
    particles_.push_back(p);
}

void ParticleSystem::move(Particle& p, double dt) const {
    // Radial particles are placed around the emitter's present position and follow it when it
    // moves; gravity particles keep to the origin stored at their birth.
    if (config_.emitterType == ParticleConfig::EmitterType::Radial) {
        p.emitRotation += p.emitRotationDelta * dt;
        p.emitRadius += p.emitRadiusDelta * dt;
        p.x = emitterX_ + std::cos(p.emitRotation) * p.emitRadius;
        p.y = emitterY_ + std::sin(p.emitRotation) * p.emitRadius;
    } else {
        double dx = p.x - p.originX, dy = p.y - p.originY;
        double length = std::sqrt(dx * dx + dy * dy);
        double rx = 0, ry = 0;
        // At the origin there is no direction to take, and dividing by the length could mean
        // dividing by zero; only gravity acts there.
        if (length > 0.01) {
            rx = dx / length;
            ry = dy / length;
        }
        // The tangent is the outward direction turned by 90 degrees, (-ry, rx): a particle
        // straight to the right (1, 0) is pushed along (0, 1), down the screen.
        double ax = config_.gravity.x + rx * p.radialAcceleration - ry * p.tangentialAcceleration;
        double ay = config_.gravity.y + ry * p.radialAcceleration + rx * p.tangentialAcceleration;
        // Velocity changes before position: from rest, gravity 90 and a step of 0.1 s give a
        // velocity of 9 and a move of 0.9.
        p.vx += ax * dt;
        p.vy += ay * dt;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
    }
    p.size = std::max(0.0, p.size + p.sizeDelta * dt);
    p.rotation += p.rotationDelta * dt;
    p.r = clamp01(p.r + p.dr * dt);
    p.g = clamp01(p.g + p.dg * dt);
    p.b = clamp01(p.b + p.db * dt);
    p.a = clamp01(p.a + p.da * dt);
}

void ParticleSystem::advanceTime(double passedTime) {
    if (isDisposed() || passedTime < 0) return;
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += passedTime;
        if (p.age >= p.life) {
            // The last particle fills the gap, which avoids shifting the rest but changes their
            // order. The index stays put, because the particle now in this slot has not been
            // advanced yet.
            p = particles_.back();
            particles_.pop_back();
        } else {
            move(p, passedTime);
            ++i;
        }
    }
    if (emissionTime_ > 0 && emissionRate_ > 0) {
        // The final step counts only the emission time left: with 0.01 s remaining, a 0.016 s
        // frame adds 0.01. Particles born below are first moved at the next advance.
        emitAccumulator_ += std::min(passedTime, emissionTime_);
        double interval = 1 / emissionRate_;
        // The slack keeps a run of equal frames from losing a particle to rounding.
        while (emitAccumulator_ + 1e-9 >= interval) {
            emitAccumulator_ -= interval;
            // The interval is spent even when the system is full, so no burst follows once room
            // appears.
            if (numParticles() < maxCapacity_) spawn();
        }
        if (emissionTime_ != kForever) {
            // Summed frame times fall a hair short of the duration they add up to.
            emissionTime_ -= passedTime;
            if (emissionTime_ < 1e-9) {
                emissionTime_ = 0;
                emitAccumulator_ = 0;
            }
        }
    }
}

Rectangle ParticleSystem::getBounds(const DisplayObject* targetSpace) const {
    Matrix m = getTransformationMatrix(targetSpace);
    // With no particles the bounds are an empty rectangle at the system's own origin.
    if (particles_.empty()) {
        Point p = m.transform(0, 0);
        return {p.x, p.y, 0, 0};
    }
    double aspect = texture_ && texture_->width() > 0 ? texture_->height() / texture_->width() : 1;
    double l = particles_[0].x, t = particles_[0].y, r = l, b = t;
    for (const Particle& p : particles_) {
        // The half-diagonal covers the quad at any rotation.
        double reach = p.size / 2 * std::sqrt(1 + aspect * aspect);
        l = std::min(l, p.x - reach);
        t = std::min(t, p.y - reach);
        r = std::max(r, p.x + reach);
        b = std::max(b, p.y + reach);
    }
    // The box is built in the system's own space and transformed as a whole, so under a rotation
    // it can be larger than the particles need.
    return m.transformRect({l, t, r - l, b - t});
}

int ParticleSystem::sendTextures() {
    return uploadTexture(texture().get());
}

void ParticleSystem::render(Painter& painter) {
    if (!texture_ || texture_->isDisposed() || particles_.empty()) return;
    double aspect = texture_->width() > 0 ? texture_->height() / texture_->width() : 1;
    std::array<Vertex, 4> quad;
    static constexpr float u[4] = {0, 1, 0, 1}, v[4] = {0, 0, 1, 1};
    // Corner signs in the order top left, top right, bottom left, bottom right, matching u and v
    // above.
    static constexpr double sx[4] = {-1, 1, -1, 1}, sy[4] = {-1, -1, 1, 1};
    for (const Particle& p : particles_) {
        double hw = p.size / 2, hh = p.size * aspect / 2;
        double cs = std::cos(p.rotation), sn = std::sin(p.rotation);
        for (int k = 0; k < 4; ++k) {
            double lx = sx[k] * hw, ly = sy[k] * hh;
            Vertex& vx = quad[static_cast<std::size_t>(k)];
            // Rotates the corner about the particle's centre, then shifts it into place.
            vx.x = static_cast<float>(p.x + lx * cs - ly * sn);
            vx.y = static_cast<float>(p.y + lx * sn + ly * cs);
            vx.u = u[k];
            vx.v = v[k];
            vx.r = static_cast<float>(p.r);
            vx.g = static_cast<float>(p.g);
            vx.b = static_cast<float>(p.b);
            vx.a = static_cast<float>(p.a);
        }
        painter.batchPicture(quad, texture_.get(), true);
    }
}

void ParticleSystem::dispose() {
    // Ends emission and drops the particles before the base class disposes of the object.
    stop(true);
    DisplayObject::dispose();
}

}  // namespace platform

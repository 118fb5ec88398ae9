#pragma once

#include <string>

#include "platform/display/BlendMode.h"
#include "platform/display/Geometry.h"

namespace platform {

// An emitter definition, read from our particle XML. Every element is
// optional; what is left out keeps the default below. Angles are in degrees,
// measured from +x towards +y (y points down the screen, so 90 emits downwards),
// times in seconds, sizes in points (a particle's width; the height follows the
// texture's aspect), colours as straight RGBA components in [0, 1]. Each
// "variance" widens a value to value +- variance, uniformly.
//
// <particleEffect>
//   <emitter type="gravity" maxParticles="40" xVariance="10" yVariance="0"/>  <!-- or type="radial" -->
//   <life value="1.5" variance="0.5"/>
//   <angle value="270" variance="30"/>
//   <speed value="120" variance="40"/>                       <!-- points per second, gravity type -->
//   <gravity x="0" y="90"/>                                  <!-- points per second squared -->
//   <radialAcceleration value="0" variance="0"/>             <!-- away from the emitter -->
//   <tangentialAcceleration value="0" variance="0"/>         <!-- around the emitter -->
//   <radius max="100" maxVariance="0" min="0" minVariance="0"
//           degreesPerSecond="90" degreesPerSecondVariance="0"/>  <!-- radial type: from max to min -->
//   <size start="16" startVariance="4" end="4" endVariance="2"/>
//   <rotation start="0" startVariance="0" end="360" endVariance="0"/>
//   <color>
//     <start r="1" g="0.8" b="0.2" a="1"/>
//     <startVariance r="0" g="0.1" b="0.1" a="0"/>
//     <end r="1" g="0.2" b="0" a="0"/>
//     <endVariance r="0" g="0" b="0" a="0"/>
//   </color>
//   <blend source="sourceAlpha" destination="one"/>
// </particleEffect>
//
// Blend factors: zero, one, sourceColor, oneMinusSourceColor, sourceAlpha,
// oneMinusSourceAlpha, destinationColor, oneMinusDestinationColor,
// destinationAlpha, oneMinusDestinationAlpha. The pairs map to our blend
// modes: (one | sourceAlpha, oneMinusSourceAlpha) normal; (one | sourceAlpha,
// one) add; (destinationColor, oneMinusSourceAlpha | zero) multiply; (one,
// oneMinusSourceColor) screen; (zero, oneMinusSourceAlpha) erase; (one, zero)
// none. Any other pair draws as normal, after one log line.
struct ParticleConfig {
    enum class EmitterType { Gravity, Radial };
    struct Range {
        double value = 0;
        double variance = 0;
    };
    struct Color {
        double r = 1, g = 1, b = 1, a = 1;
    };

    EmitterType emitterType = EmitterType::Gravity;
    int maxParticles = 50;
    Range lifeSpan{1, 0};
    Range angle{0, 0};
    Range speed{0, 0};
    double emitterXVariance = 0, emitterYVariance = 0;
    Point gravity{0, 0};
    Range radialAcceleration, tangentialAcceleration;
    Range maxRadius, minRadius, rotatePerSecond;
    Range startSize{16, 0}, endSize{16, 0};
    Range startRotation, endRotation;
    Color startColor, startColorVariance{0, 0, 0, 0}, endColor, endColorVariance{0, 0, 0, 0};
    std::string sourceFactor = "one", destinationFactor = "oneMinusSourceAlpha";
    BlendMode blendMode = BlendMode::Normal;
    // False when the text could not be read; such a definition emits nothing.
    bool valid = true;

    // Particles per second: the maximum count over the life span.
    double emissionRate() const { return lifeSpan.value > 0 ? maxParticles / lifeSpan.value : 0; }

    // A damaged definition logs one line and gives an invalid one (what names it goes in the line).
    static ParticleConfig parse(const std::string& xml, const std::string& name = "particle definition");
    static ParticleConfig load(const std::string& path);
    static BlendMode blendModeFor(const std::string& source, const std::string& destination,
                                  bool* known = nullptr);
};

}  // namespace platform

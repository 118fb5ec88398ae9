/*
 * Turns particle XML into a ParticleConfig. load() reads the file and hands its text to parse(),
 * which starts from the member defaults and passes them as fallbacks to its lookups, so absent
 * elements and attributes change nothing. Problems are logged to stderr; unreadable input also
 * clears valid, while an unknown blend pair leaves the definition valid. Life, sizes and colours
 * are not limited here: ParticleSystem clamps them when it spawns.
 */
#include "platform/particles/ParticleConfig.h"

#include <iostream>
#include <pugixml.hpp>

#include "platform/assets/DocumentLimits.h"
#include "platform/assets/FileReader.h"

namespace platform {

namespace {
// The fallback also works per attribute: a life element with only value 2, over {1, 0}, gives {2,
// 0}. An attribute that is present but not a number reads as 0, not as the fallback.
ParticleConfig::Range range(const pugi::xml_node& node, ParticleConfig::Range fallback) {
    if (!node) return fallback;
    return {node.attribute("value").as_double(fallback.value),
            node.attribute("variance").as_double(fallback.variance)};
}

// For elements that hold several ranges, told apart by attribute name. A size element with only
// start 20 gives startSize {20, 0} and leaves endSize at {16, 0}.
ParticleConfig::Range pair(const pugi::xml_node& node, const char* value, const char* variance,
                           ParticleConfig::Range fallback) {
    if (!node) return fallback;
    return {node.attribute(value).as_double(fallback.value),
            node.attribute(variance).as_double(fallback.variance)};
}

ParticleConfig::Color color(const pugi::xml_node& node, ParticleConfig::Color fallback) {
    if (!node) return fallback;
    return {node.attribute("r").as_double(fallback.r), node.attribute("g").as_double(fallback.g),
            node.attribute("b").as_double(fallback.b), node.attribute("a").as_double(fallback.a)};
}
}  // namespace

// Names must match exactly. known may be null; it is set true first and cleared only when no pair
// matches, so a caller can tell a real Normal from the fallback. For example, sourceAlpha with
// oneMinusSourceColor matches nothing, since Screen asks for one as the source, and gives Normal
// with known false.
BlendMode ParticleConfig::blendModeFor(const std::string& s, const std::string& d, bool* known) {
    if (known) *known = true;
    if ((s == "one" || s == "sourceAlpha") && d == "oneMinusSourceAlpha") return BlendMode::Normal;
    if ((s == "one" || s == "sourceAlpha") && d == "one") return BlendMode::Add;
    if (s == "destinationColor" && (d == "oneMinusSourceAlpha" || d == "zero")) return BlendMode::Multiply;
    if (s == "one" && d == "oneMinusSourceColor") return BlendMode::Screen;
    if (s == "zero" && d == "oneMinusSourceAlpha") return BlendMode::Erase;
    if (s == "one" && d == "zero") return BlendMode::None;
    if (known) *known = false;
    return BlendMode::Normal;
}

ParticleConfig ParticleConfig::parse(const std::string& xml, const std::string& name) {
    ParticleConfig c;
    pugi::xml_document doc;
    pugi::xml_parse_result ok = doc.load_string(xml.c_str());
    pugi::xml_node root = doc.child("particleEffect");
    // The depth check is skipped for text that failed to parse; shallow then counts as true, and
    // the message below reports the parse error.
    const bool shallow = !ok || DocumentLimits::xmlDepthWithin(doc);
    if (!ok || !root || !shallow) {
        std::cerr << "Unreadable particle definition " << name << ": "
                  << (!ok        ? ok.description()
                      : !shallow ? "nested too deep"
                                 : "no particleEffect element")
                  << "\n";
        c.valid = false;
        // A count of 0 makes emissionRate() 0, and that is what keeps a ParticleSystem from
        // emitting even when it is given a capacity of its own; it does not look at valid.
        c.maxParticles = 0;
        return c;
    }
    pugi::xml_node emitter = root.child("emitter");
    if (std::string(emitter.attribute("type").as_string("gravity")) == "radial")
        c.emitterType = EmitterType::Radial;
    // A negative count becomes 0, which also stops emission. If the emitter element is missing,
    // its null node yields the defaults, here 50.
    c.maxParticles = std::max(0, emitter.attribute("maxParticles").as_int(c.maxParticles));
    c.emitterXVariance = emitter.attribute("xVariance").as_double(0);
    c.emitterYVariance = emitter.attribute("yVariance").as_double(0);
    c.lifeSpan = range(root.child("life"), c.lifeSpan);
    c.angle = range(root.child("angle"), c.angle);
    c.speed = range(root.child("speed"), c.speed);
    pugi::xml_node gravity = root.child("gravity");
    c.gravity = {gravity.attribute("x").as_double(0), gravity.attribute("y").as_double(0)};
    c.radialAcceleration = range(root.child("radialAcceleration"), c.radialAcceleration);
    c.tangentialAcceleration = range(root.child("tangentialAcceleration"), c.tangentialAcceleration);
    pugi::xml_node radius = root.child("radius");
    c.maxRadius = pair(radius, "max", "maxVariance", c.maxRadius);
    c.minRadius = pair(radius, "min", "minVariance", c.minRadius);
    c.rotatePerSecond = pair(radius, "degreesPerSecond", "degreesPerSecondVariance", c.rotatePerSecond);
    pugi::xml_node size = root.child("size");
    c.startSize = pair(size, "start", "startVariance", c.startSize);
    c.endSize = pair(size, "end", "endVariance", c.endSize);
    pugi::xml_node rotation = root.child("rotation");
    c.startRotation = pair(rotation, "start", "startVariance", c.startRotation);
    c.endRotation = pair(rotation, "end", "endVariance", c.endRotation);
    // Without a color element this node is null and so are its children, so each lookup below
    // returns its fallback.
    pugi::xml_node colors = root.child("color");
    c.startColor = color(colors.child("start"), c.startColor);
    c.startColorVariance = color(colors.child("startVariance"), c.startColorVariance);
    c.endColor = color(colors.child("end"), c.endColor);
    c.endColorVariance = color(colors.child("endVariance"), c.endColorVariance);
    pugi::xml_node blend = root.child("blend");
    c.sourceFactor = blend.attribute("source").as_string(c.sourceFactor.c_str());
    c.destinationFactor = blend.attribute("destination").as_string(c.destinationFactor.c_str());
    bool known = true;
    c.blendMode = blendModeFor(c.sourceFactor, c.destinationFactor, &known);
    if (!known) {
        std::cerr << "Particle definition " << name << " blends " << c.sourceFactor << "/"
                  << c.destinationFactor << ", drawn as normal\n";
    }
    return c;
}

ParticleConfig ParticleConfig::load(const std::string& path) {
    std::string text, error;
    if (!FileReader::read(path, text, error)) {
        std::cerr << "Missing particle definition " << path << " (" << error << ")\n";
        ParticleConfig c;
        c.valid = false;
        c.maxParticles = 0;
        return c;
    }
    return parse(text, path);
}

}  // namespace platform

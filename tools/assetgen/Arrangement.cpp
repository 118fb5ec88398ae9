/*
 * Turns an arrangement in JSON into typed parts and then into timed events for the synthesizer.
 * parse checks the data and fills in defaults, with positions still counted in steps; toSynthScore
 * multiplies those by the length of a step to get seconds. Data that parse refuses ends in an
 * exception, so a half-read arrangement does not reach the caller.
 */
#include "assetgen/Arrangement.h"

#include <stdexcept>

namespace assetgen {

namespace {

// A missing key gives the fallback as it stands; the range is checked for values found in the
// JSON. A number written with a fraction, such as 64.0, is refused too, because the parser stores
// it as floating point.
int intIn(const nlohmann::json& object, const char* key, int fallback, int low, int high,
          const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_number_integer()) throw std::runtime_error(where + ": \"" + key + "\" must be an integer");
    int value = it->get<int>();
    if (value < low || value > high) {
        throw std::runtime_error(where + ": \"" + key + "\" " + std::to_string(value) + " is outside " +
                                 std::to_string(low) + " to " + std::to_string(high));
    }
    return value;
}

}  // namespace

Arrangement Arrangement::parse(const nlohmann::json& json) {
    if (!json.is_object()) throw std::runtime_error("the arrangement is not a JSON object");
    Arrangement a;
    a.tempo = intIn(json, "tempo", 0, 1, 1000, "arrangement");
    a.steps = intIn(json, "steps", 0, 1, 100000, "arrangement");
    // Loop and loudness keep the values a new Arrangement has when their keys are missing.
    if (auto loop = json.find("loop"); loop != json.end()) a.loop = loop->get<bool>();
    if (auto loud = json.find("loudness"); loud != json.end()) a.loudness = loud->get<double>();
    auto parts = json.find("parts");
    if (parts == json.end() || !parts->is_array())
        throw std::runtime_error("arrangement: \"parts\" must be an array");
    for (const nlohmann::json& p : *parts) {
        Part part;
        part.name = p.value("name", std::string("part"));
        const std::string where = "part \"" + part.name + "\"";
        part.channel.channel = intIn(p, "channel", 0, 0, 15, where);
        part.channel.bank = intIn(p, "bank", -1, -1, 128, where);
        part.channel.program = intIn(p, "program", 0, 0, 127, where);
        part.channel.volume = intIn(p, "volume", 100, 0, 127, where);
        part.channel.pan = intIn(p, "pan", 64, 0, 127, where);
        part.channel.reverb = intIn(p, "reverb", 40, 0, 127, where);
        part.channel.chorus = intIn(p, "chorus", 0, 0, 127, where);
        for (const nlohmann::json& n : p.value("notes", nlohmann::json::array())) {
            if (!n.is_array() || n.size() != 4)
                throw std::runtime_error(where + ": a note must be [step, key, length, velocity]");
            Note note{n[0].get<double>(), n[1].get<int>(), n[2].get<double>(), n[3].get<int>()};
            // Velocity starts at 1, because in MIDI a note-on with velocity 0 means note-off.
            if (note.key < 0 || note.key > 127 || note.velocity < 1 || note.velocity > 127 ||
                note.length <= 0 || note.step < 0) {
                throw std::runtime_error(where + ": note " + n.dump() + " is out of range");
            }
            part.notes.push_back(note);
        }
        for (const nlohmann::json& b : p.value("bends", nlohmann::json::array())) {
            if (!b.is_array() || b.size() != 2)
                throw std::runtime_error(where + ": a bend must be [step, value]");
            part.bends.push_back({b[0].get<double>(), b[1].get<int>()});
        }
        a.parts.push_back(std::move(part));
    }
    return a;
}

// Shifts all times by firstStepSeconds: with a step of 0.25 s and a shift of 1 s, a note on step 6
// with length 2 starts at 2.5 s and lasts 0.5 s. Events are appended part by part, so across parts
// they are not sorted by time.
SynthScore Arrangement::toSynthScore(double firstStepSeconds) const {
    SynthScore score;
    const double step = secondsPerStep();
    for (const Part& part : parts) {
        score.channels.push_back(part.channel);
        for (const Note& n : part.notes) {
            score.notes.push_back(
                {firstStepSeconds + n.step * step, n.length * step, part.channel.channel, n.key, n.velocity});
        }
        for (const Bend& b : part.bends) {
            score.bends.push_back({firstStepSeconds + b.step * step, part.channel.channel, b.value});
        }
    }
    return score;
}

}  // namespace assetgen

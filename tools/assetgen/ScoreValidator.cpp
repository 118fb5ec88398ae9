/*
 * Checks a level's score and gathers its faults as readable lines; an empty list means none was
 * found. A Checker is built for the level with the note-type collections its weather allows, then
 * goes through the tempo, each step by itself, and last the distances between steps, using the
 * facts noted for each step on the way. A score that is no object or has no step array ends the
 * run early, while other faults are recorded and checking goes on, so one run shows as many as it
 * can.
 */
#include "assetgen/ScoreValidator.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "assetgen/Instruments.h"
#include "assets/QuorvaleContent.h"
#include "game/model/scoreParser/NoteTypeCollectionLookup.h"

namespace assetgen {

namespace {

using Weather = std::set<std::string>;

// The weather a built-in note-type collection can draw: its weather note types.
Weather weatherOfMode(int mode) {
    Weather weather;
    auto collections = NoteTypeCollectionLookup().getNoteTypeCollection(mode);
    // A mode without collections gives an empty set, which counts as drawing no weather and so is
    // allowed at every level.
    if (!collections) return weather;
    for (const NoteTypeCollectionVO& collection : *collections)
        for (const auto& entry : collection.noteTypes)
            if (QuorvaleContent::effectOf(entry.noteType) == QuorvaleContent::Effect::Weather)
                weather.insert(entry.noteType);
    return weather;
}

// The weather each level's screen prepares when it opens.
Weather weatherOfLevel(int level) {
    Weather weather;
    // A level with no row prepares nothing, which leaves it only the collections that draw no
    // weather.
    if (const QuorvaleContent::LevelRow* row = QuorvaleContent::level(level))
        weather.insert(row->weather.begin(), row->weather.end());
    return weather;
}

// Both ends belong to the range.
struct Range {
    long low;
    long high;
};

// This table also decides which action keys exist: a key that is not in it is reported as unknown.
// Limits must stay within the seven digits that isInteger lets through, as the 1000000 of EYE
// does.
const std::map<std::string, Range>& actionRanges() {
    static const std::map<std::string, Range> ranges{
        {"NOTE_TYPE_COLLECTION", {0, NoteTypeCollectionLookup::NUM_MODES - 1}},
        {"TUTORIAL", {1, 3}},
        {"EYE", {-1000000, 1000000}},
        {"TORUS", {1, 10}},
        {"COLOR", {0, 3}},
    };
    return ranges;
}

// Empty parts are kept, so "a,,b" gives three parts and "a," gives two. The result has at least
// one part even for empty text, which is why callers may read parts[0] unchecked.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(by, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// Accepts an optional minus and one to seven digits; "", "-" and "+5" fail. The digit limit keeps
// std::stol from overflowing on the text later.
bool isInteger(const std::string& text) {
    std::size_t digits = text.size() > 0 && text[0] == '-' ? 1 : 0;
    if (digits == text.size() || text.size() - digits > 7) return false;
    return std::all_of(text.begin() + static_cast<long>(digits), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// What checkSpacing needs to know of a step. A malformed step keeps the defaults, silent and no
// tutorial, so it causes no further spacing faults.
struct StepFacts {
    bool sounds = false;
    bool tutorial = false;
};

class Checker {
public:
    explicit Checker(int level) : level_(level) {
        for (int mode : ScoreValidator::allowedCollectionModes(level)) allowedModes_.insert(mode);
    }

    std::vector<std::string> run(const nlohmann::json& score) {
        if (!score.is_object()) {
            fail("the score is not a JSON object");
            return errors_;
        }
        // The tempo comes first so that its faults are reported even when the steps cannot be
        // read.
        checkTempo(score);
        auto steps = score.find("beatActions");
        if (steps == score.end() || !steps->is_array()) {
            fail("\"beatActions\" must be an array of steps");
            return errors_;
        }
        // A score that is too short is still checked to the end, so its other faults appear in the
        // same run.
        if (steps->size() < ScoreValidator::kMinimumSteps) {
            fail("the score has " + std::to_string(steps->size()) +
                 " steps; it needs more than 10 or its music never starts");
        }
        std::vector<StepFacts> facts(steps->size());
        // All facts are collected before the spacing check, which compares steps with their
        // neighbours.
        for (std::size_t i = 0; i < steps->size(); ++i) facts[i] = checkStep(i, (*steps)[i]);
        checkSpacing(facts);
        return errors_;
    }

private:
    void fail(const std::string& message) { errors_.push_back(message); }
    void failAt(std::size_t step, const std::string& message) {
        fail("step " + std::to_string(step) + ": " + message);
    }

    // The type test stands before the conversion because get would throw on a string; 120.0 is
    // refused as well, being a float. At the limit, 1800 beats a minute are 3600 eighth notes, 60
    // a second, which is one for each frame.
    void checkTempo(const nlohmann::json& score) {
        auto tempo = score.find("tempo");
        if (tempo == score.end()) {
            fail("\"tempo\" is missing");
        } else if (!tempo->is_number_integer() || tempo->get<long long>() <= 0) {
            fail("\"tempo\" must be a positive integer, not " + tempo->dump());
        } else if (tempo->get<double>() > 1800) {
            // The game refuses more eighth notes a second than its 60 frames a second.
            fail("\"tempo\" " + tempo->dump() + " is faster than the beat clock can keep (at most 1800)");
        }
    }

    // Both members may be missing and the action may be null, but a null "activeSamples" is a
    // fault. Faults in the samples do not keep the action from being checked.
    StepFacts checkStep(std::size_t i, const nlohmann::json& step) {
        StepFacts facts;
        if (!step.is_object()) {
            failAt(i, "is not an object");
            return facts;
        }
        if (auto samples = step.find("activeSamples"); samples != step.end()) {
            if (!samples->is_array()) {
                failAt(i, "\"activeSamples\" must be an array");
            } else {
                // A step counts as sounding when its list is not empty, even if the samples in it
                // are faulty, so the spacing rules still apply to it.
                facts.sounds = !samples->empty();
                if (samples->size() > ScoreValidator::kMaximumSamples) {
                    failAt(i, "has " + std::to_string(samples->size()) +
                                  " samples; at most 4 may sound together");
                }
                for (const nlohmann::json& sample : *samples) checkSample(i, sample);
            }
        }
        if (auto action = step.find("action"); action != step.end() && !action->is_null()) {
            if (!action->is_string()) {
                failAt(i, "\"action\" must be a string or null");
            } else {
                facts.tutorial = checkAction(i, action->get<std::string>());
            }
        }
        return facts;
    }

    // Stops at the sample's first fault, because each check relies on the one before: the index
    // must be in range before it is narrowed to int and used to build the expected name.
    void checkSample(std::size_t i, const nlohmann::json& sample) {
        if (!sample.is_object()) {
            failAt(i, "a sample is not an object");
            return;
        }
        auto index = sample.find("index");
        if (index == sample.end() || !index->is_number_integer()) {
            failAt(i, "a sample has no integer \"index\"");
            return;
        }
        long long value = index->get<long long>();
        if (value < 0 || value > 23) {
            failAt(i, "sample index " + std::to_string(value) + " is outside 0 to 23");
            return;
        }
        auto name = sample.find("name");
        if (name == sample.end() || !name->is_string()) {
            failAt(i, "a sample has no \"name\"");
            return;
        }
        const std::string text = name->get<std::string>();
        // The instrument is the text before the first dash, or the whole text when there is none.
        // The full name is then rebuilt from instrument and index and must match exactly, so the
        // two fields cannot disagree.
        auto instrument = Instruments::find(text.substr(0, text.find('-')));
        if (!instrument) {
            failAt(i, "sample \"" + text + "\" names no known instrument");
        } else if (Instruments::sampleName(*instrument, static_cast<int>(value)) != text) {
            failAt(i, "sample \"" + text + "\" does not match its index " + std::to_string(value) + " (\"" +
                          Instruments::sampleName(*instrument, static_cast<int>(value)) + "\")");
        }
    }

    // Returns whether the action starts a tutorial step.
    bool checkAction(std::size_t i, const std::string& action) {
        // An empty string means no action, the same as null.
        if (action.empty()) return false;
        if (std::any_of(action.begin(), action.end(), [](unsigned char c) { return std::isspace(c) != 0; })) {
            failAt(i, "action \"" + action + "\" contains a blank");
            return false;
        }
        bool tutorial = false;
        std::set<std::string> seen;
        // "TORUS:3,COLOR:1" splits into two items, and each of them into key and value. A faulty
        // item is reported and skipped while the rest are still checked.
        for (const std::string& item : split(action, ',')) {
            std::vector<std::string> parts = split(item, ':');
            if (item.empty()) {
                failAt(i, "action \"" + action + "\" has an empty item");
                continue;
            }
            const std::string& key = parts[0];
            auto range = actionRanges().find(key);
            if (range == actionRanges().end()) {
                failAt(i, "action key \"" + key +
                              "\" is not one of NOTE_TYPE_COLLECTION, TUTORIAL, EYE, TORUS, COLOR");
                continue;
            }
            // The key is noted before its value is looked at, so a second use counts as a repeat
            // even when the first had a bad value.
            if (!seen.insert(key).second) {
                failAt(i, "action key " + key + " is repeated");
                continue;
            }
            // Both "TORUS" (one part) and "TORUS:1:2" (three) are refused here, before parts[1] is
            // converted.
            if (parts.size() != 2 || !isInteger(parts[1])) {
                failAt(i, "action " + key + " needs one integer value, not \"" + item + "\"");
                continue;
            }
            long value = std::stol(parts[1]);
            if (value < range->second.low || value > range->second.high) {
                failAt(i, "action " + key + " value " + parts[1] + " is outside " +
                              std::to_string(range->second.low) + " to " +
                              std::to_string(range->second.high));
                continue;
            }
            // The value is within the table's range by now; this asks the narrower question of
            // whether this level allows the mode.
            if (key == "NOTE_TYPE_COLLECTION" && !allowedModes_.count(static_cast<int>(value))) {
                failAt(i, "note-type collection " + parts[1] + " brings weather that level " +
                              std::to_string(level_) + " does not prepare");
            }
            // Only a TUTORIAL item that passed every check above marks the step, so a bad one
            // brings no clearance faults with it.
            if (key == "TUTORIAL") tutorial = true;
        }
        return tutorial;
    }

    void checkSpacing(const std::vector<StepFacts>& facts) {
        const std::size_t count = facts.size();
        for (std::size_t t = 0; t < count; ++t) {
            if (!facts[t].tutorial) continue;
            // The indices are unsigned, so the subtraction is made only when it cannot wrap. With
            // a clearance of 11, a tutorial at step 20 looks at steps 9 to 19, and one at step 5
            // at steps 0 to 4.
            std::size_t from =
                t >= ScoreValidator::kTutorialClearance ? t - ScoreValidator::kTutorialClearance : 0;
            for (std::size_t j = from; j < t; ++j) {
                // Tutorial steps may sound inside another's clearance. A plain sounding step that
                // lies before two tutorials is reported once for each.
                if (facts[j].sounds && !facts[j].tutorial) {
                    failAt(j, "sounds within the 11 steps before the tutorial step " + std::to_string(t));
                }
            }
        }
        // The same guard against wrapping: a score of one step has just that step checked, and an
        // empty one has none.
        for (std::size_t j = count >= 2 ? count - 2 : 0; j < count; ++j) {
            if (facts[j].sounds) failAt(j, "sounds, but the last two steps must be silent");
        }
        // Each fault is put on the later step of a pair, so sounds at steps 4, 5 and 6 are
        // reported at 5 and at 6.
        for (std::size_t j = 1; j < count; ++j) {
            if (facts[j].sounds && facts[j - 1].sounds) {
                failAt(j, "sounds right after step " + std::to_string(j - 1) +
                              "; sounding steps must be at least two steps apart");
            }
        }
    }

    // Used only in messages; the level's rules are already worked out in allowedModes_.
    int level_;
    std::set<int> allowedModes_;
    std::vector<std::string> errors_;
};

}  // namespace

std::vector<int> ScoreValidator::allowedCollectionModes(int level) {
    std::vector<int> modes;
    const Weather prepared = weatherOfLevel(level);
    for (int mode = 0; mode < NoteTypeCollectionLookup::NUM_MODES; ++mode) {
        const Weather drawn = weatherOfMode(mode);
        // A mode is allowed when all the weather it draws is among what the level prepares, so one
        // that draws none always passes. std::includes needs both ranges sorted, which std::set
        // provides.
        if (std::includes(prepared.begin(), prepared.end(), drawn.begin(), drawn.end()))
            modes.push_back(mode);
    }
    return modes;
}

std::vector<std::string> ScoreValidator::validate(const nlohmann::json& score, int level) {
    // Each call gets a new Checker because errors_ only grows; reusing one would report the faults
    // of earlier scores again.
    return Checker(level).run(score);
}

}  // namespace assetgen

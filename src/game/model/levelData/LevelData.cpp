#include "game/model/levelData/LevelData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>

#include "assets/Assets.h"
#include "assets/QuorvaleContent.h"
#include "game/model/levelData/TutorialData.h"
#include "game/model/scoreParser/ScoreNoteActionParser.h"
#include "game/model/scoreParser/ScoreNoteActionType.h"

namespace {
// The pitch indexes a step may name: two octaves of semitones, one letter each.
constexpr int kMaxSampleIndex = 23;
constexpr int kMaxCollectionMode = 5;
// The scores the game ships have at most two items in a step's action; a few
// hundred is far beyond any, and every item is work for the frame that reads it.
constexpr std::size_t kMaxActionItems = 256;

// The beat clock sends at most one beat a frame, so a tempo with more eighth
// notes a second than the game's 60 frames a second falls behind for good and
// the level never leaves its first pause. Slow tempos are only slow.
constexpr int kFramesPerSecond = 60;
constexpr int kMaxTempo = kFramesPerSecond * 30;

std::string checkRange(const std::string& action, const char* key, int low, int high) {
    std::optional<std::string> value = ScoreNoteActionParser::getValueFromAction(action, key);
    if (!value) return "";
    // A value that is no number reads as 0, as the model reads it.
    double number = ScoreNoteActionParser::toNumber(*value).value_or(0);
    if (number >= low && number <= high) return "";
    return std::string(key) + " value '" + *value + "' is outside " + std::to_string(low) + " to " +
           std::to_string(high);
}

std::string validateStep(const nlohmann::json& step) {
    if (!step.is_object()) return "is not an object";
    if (auto it = step.find("activeSamples"); it != step.end()) {
        if (!it->is_array()) return "\"activeSamples\" is not a list";
        for (const nlohmann::json& sample : *it) {
            auto index = sample.is_object() ? sample.find("index") : sample.end();
            if (!sample.is_object() || index == sample.end() || !index->is_number_integer())
                return "a sample has no whole-number \"index\"";
            // Unsigned and huge values would wrap in a signed read: compare as written.
            const bool inRange =
                index->is_number_unsigned()
                    ? index->get<std::uint64_t>() <= kMaxSampleIndex
                    : index->get<std::int64_t>() >= 0 && index->get<std::int64_t>() <= kMaxSampleIndex;
            if (!inRange)
                return "sample index " + index->dump() + " is outside 0 to " +
                       std::to_string(kMaxSampleIndex);
        }
    }
    if (auto it = step.find("action"); it != step.end() && !it->is_null()) {
        if (!it->is_string()) return "\"action\" is not a string";
        const std::string& action = it->get_ref<const std::string&>();
        // Counted before anything splits it.
        const std::size_t items = static_cast<std::size_t>(std::count(action.begin(), action.end(), ',')) + 1;
        if (items > kMaxActionItems)
            return "the action has " + std::to_string(items) + " items; a step holds at most " +
                   std::to_string(kMaxActionItems);
        std::string fault =
            checkRange(action, ScoreNoteActionType::NOTE_TYPE_COLLECTION, 0, kMaxCollectionMode);
        if (fault.empty())
            fault = checkRange(action, ScoreNoteActionType::TUTORIAL, 1,
                               static_cast<int>(TutorialData::TUTORIAL_STRINGS.size()));
        return fault;
    }
    return "";
}

bool isSounding(const nlohmann::json& step) {
    auto it = step.find("activeSamples");
    return it != step.end() && it->is_array() && !it->empty();
}

int tutorialItems(const nlohmann::json& step) {
    auto it = step.find("action");
    if (it == step.end() || !it->is_string()) return 0;
    int count = 0;
    for (const std::string& key : ScoreNoteActionParser::getActions(it->get_ref<const std::string&>()))
        if (key == ScoreNoteActionType::TUTORIAL) ++count;
    return count;
}

// A tutorial step waits for the next letter, which only a sounding step makes
// (its own, when the step sounds). Two tutorial steps waiting for one letter,
// or one after the last sounding step, would leave a step running with no
// letter and the keyboard locked for the rest of the level.
std::string checkTutorials(const nlohmann::json& steps) {
    int waiting = 0;
    std::size_t firstWaiting = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const int items = tutorialItems(steps[i]);
        if (items > 0 && waiting == 0) firstWaiting = i;
        waiting += items;
        if (waiting > 1)
            return "step " + std::to_string(i) + ": a second TUTORIAL waits for the letter that step " +
                   std::to_string(firstWaiting) + "'s TUTORIAL already waits for";
        if (isSounding(steps[i])) waiting = 0;
    }
    if (waiting > 0)
        return "step " + std::to_string(firstWaiting) + ": TUTORIAL comes after the last sounding step";
    return "";
}

// The step fields the game reads, copied without recursion: whatever else a
// step carries is never deep-copied into the level.
nlohmann::json playableSteps(const nlohmann::json& steps) {
    nlohmann::json out = nlohmann::json::array();
    for (const nlohmann::json& step : steps) {
        nlohmann::json copy = nlohmann::json::object();
        if (auto it = step.find("activeSamples"); it != step.end()) {
            nlohmann::json samples = nlohmann::json::array();
            for (const nlohmann::json& sample : *it) {
                nlohmann::json kept = nlohmann::json::object();
                kept["index"] = sample.at("index");
                if (auto name = sample.find("name"); name != sample.end() && name->is_string())
                    kept["name"] = *name;
                samples.push_back(std::move(kept));
            }
            copy["activeSamples"] = std::move(samples);
        }
        if (auto it = step.find("action"); it != step.end()) copy["action"] = it->is_string() ? *it : nullptr;
        out.push_back(std::move(copy));
    }
    return out;
}
}  // namespace

const char* const LevelData::SENTENCE =
    "the garden awakens whenever gentle music falls like rain upon sleeping seeds and every flower slowly "
    "turns "
    "its bright face towards morning";

std::string LevelData::scoreName(int level) {
    return QuorvaleContent::levelAsset(level, "Score");
}

std::string LevelData::validate(const nlohmann::json& score) {
    if (!score.is_object()) return "the score is not a JSON object";
    auto tempo = score.find("tempo");
    if (tempo == score.end()) return "\"tempo\" is missing";
    if (!tempo->is_number()) return "\"tempo\" is not a number";
    double bpm = std::trunc(tempo->get<double>());
    if (!(bpm >= 1)) return "\"tempo\" must be positive, got " + tempo->dump();
    if (bpm > kMaxTempo)
        return "\"tempo\" " + tempo->dump() + " is faster than the beat clock can keep (at most " +
               std::to_string(kMaxTempo) + ", one eighth note a frame at " +
               std::to_string(kFramesPerSecond) + " frames a second)";
    auto steps = score.find("beatActions");
    if (steps == score.end() || !steps->is_array()) return "\"beatActions\" is not a list";
    for (std::size_t i = 0; i < steps->size(); ++i) {
        std::string fault = validateStep((*steps)[i]);
        if (!fault.empty()) return "step " + std::to_string(i) + ": " + fault;
    }
    return checkTutorials(*steps);
}

LevelDataLoadResult LevelData::load(int level) {
    return load(level, Assets::MANAGER.getObject(scoreName(level)));
}

LevelDataLoadResult LevelData::load(int level, const std::shared_ptr<const nlohmann::json>& score) {
    if (!score) {
        // A score that failed to load is refused with the loader's reason, not as a missing object.
        LevelDataLoadResult result;
        std::string reason = Assets::MANAGER.loadError(scoreName(level));
        result.error = reason.empty() ? "score object \"" + scoreName(level) + "\" not found"
                                      : "score \"" + scoreName(level) + "\" failed to load: " + reason;
        std::cerr << "Level " << level << " score refused: " << result.error << "\n";
        return result;
    }
    return load(level, *score);
}

LevelDataLoadResult LevelData::load(int level, const nlohmann::json& score) {
    LevelDataLoadResult result;
    result.error = validate(score);
    if (!result.error.empty()) {
        std::cerr << "Level " << level << " score refused: " << result.error << "\n";
        return result;
    }
    result.levelData = std::shared_ptr<LevelData>(new LevelData(level, score));
    return result;
}

LevelData::LevelData(int level, const nlohmann::json& score)
    : wordList{SENTENCE},
      _level(level),
      _bpm(static_cast<int>(std::trunc(score.at("tempo").get<double>()))),
      _musicalScore(playableSteps(score.at("beatActions"))),
      _backingTrack(QuorvaleContent::levelAsset(level, "Backing")),
      _melody(QuorvaleContent::levelAsset(level, "Melody")) {}

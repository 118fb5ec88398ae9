#include "game/model/levelData/LevelData.h"

#include <cmath>
#include <iostream>
#include <limits>

#include "assets/Assets.h"
#include "game/model/levelData/TutorialData.h"
#include "game/model/scoreParser/ScoreNoteActionParser.h"
#include "game/model/scoreParser/ScoreNoteActionType.h"

namespace {
// The pitch indexes a step may name: two octaves of semitones, one letter each.
constexpr int kMaxSampleIndex = 23;
constexpr int kMaxCollectionMode = 5;

std::string checkRange(const std::string& action, const char* key, int low, int high) {
    std::optional<std::string> value = ScoreNoteActionParser::getValueFromAction(action, key);
    if (!value) return "";
    int mode = ScoreNoteActionParser::toInt(*value);
    if (mode >= low && mode <= high) return "";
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
            auto value = index->get<long long>();
            if (value < 0 || value > kMaxSampleIndex)
                return "sample index " + std::to_string(value) + " is outside 0 to " +
                       std::to_string(kMaxSampleIndex);
        }
    }
    if (auto it = step.find("action"); it != step.end() && !it->is_null()) {
        if (!it->is_string()) return "\"action\" is not a string";
        const std::string& action = it->get_ref<const std::string&>();
        std::string fault =
            checkRange(action, ScoreNoteActionType::NOTE_TYPE_COLLECTION, 0, kMaxCollectionMode);
        if (fault.empty())
            fault = checkRange(action, ScoreNoteActionType::TUTORIAL, 1,
                               static_cast<int>(TutorialData::TUTORIAL_STRINGS.size()));
        return fault;
    }
    return "";
}
}  // namespace

const char* const LevelData::SENTENCE =
    "the garden awakens whenever gentle music falls like rain upon sleeping seeds and every flower slowly "
    "turns "
    "its bright face towards morning";

std::string LevelData::scoreName(int level) {
    return "level" + std::to_string(level) + "Score";
}

std::string LevelData::validate(const nlohmann::json& score) {
    if (!score.is_object()) return "the score is not a JSON object";
    auto tempo = score.find("tempo");
    if (tempo == score.end()) return "\"tempo\" is missing";
    if (!tempo->is_number()) return "\"tempo\" is not a number";
    double bpm = std::trunc(tempo->get<double>());
    if (!(bpm >= 1)) return "\"tempo\" must be positive, got " + tempo->dump();
    if (bpm > std::numeric_limits<int>::max()) return "\"tempo\" is too large: " + tempo->dump();
    auto steps = score.find("beatActions");
    if (steps == score.end() || !steps->is_array()) return "\"beatActions\" is not a list";
    for (std::size_t i = 0; i < steps->size(); ++i) {
        std::string fault = validateStep((*steps)[i]);
        if (!fault.empty()) return "step " + std::to_string(i) + ": " + fault;
    }
    return "";
}

LevelDataLoadResult LevelData::load(int level) {
    return load(level, Assets::MANAGER.getObject(scoreName(level)));
}

LevelDataLoadResult LevelData::load(int level, const std::shared_ptr<const nlohmann::json>& score) {
    if (!score) {
        LevelDataLoadResult result;
        result.error = "score object \"" + scoreName(level) + "\" not found";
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
      _musicalScore(score.at("beatActions")),
      _backingTrack("level" + std::to_string(level) + "Backing"),
      _melody("level" + std::to_string(level) + "Melody") {}

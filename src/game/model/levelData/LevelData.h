#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class LevelData;

// What loading a level's score gives: the level record, or why the level
// cannot be played (the reason has already been logged).
struct LevelDataLoadResult {
    std::shared_ptr<LevelData> levelData;
    std::string error;
    bool ok() const { return levelData != nullptr; }
};

// A level's score record: tempo, steps, track names and the word list.
class LevelData {
public:
    // "level" + N + "Score": the name of the level's parsed score object.
    static std::string scoreName(int level);

    // Checks the whole score before anything runs on it, so a damaged file
    // refuses its level with one log line instead of crashing or stalling play.
    // `score` is the parsed score object, or null when the asset was not found.
    // The level's score from the game's asset manager.
    static LevelDataLoadResult load(int level);
    static LevelDataLoadResult load(int level, const std::shared_ptr<const nlohmann::json>& score);
    static LevelDataLoadResult load(int level, const nlohmann::json& score);

    // The fault that keeps the score from being played, or "" when it can be.
    static std::string validate(const nlohmann::json& score);

    int level() const { return _level; }
    int bpm() const { return _bpm; }
    const nlohmann::json& musicalScore() const { return _musicalScore; }
    const std::string& backingTrack() const { return _backingTrack; }
    const std::string& melody() const { return _melody; }

    std::vector<std::string> wordList;

    static const char* const SENTENCE;

private:
    LevelData(int level, const nlohmann::json& score);

    int _level;
    int _bpm;
    nlohmann::json _musicalScore;
    std::string _backingTrack;
    std::string _melody;
};

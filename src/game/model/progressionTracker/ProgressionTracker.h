#pragma once

#include <vector>

#include "framework/core/OrvaneModel.h"

// Measures how a level is played: the streak of correct judgments and its
// level, a coherence level (1 to 10) that follows the timing of every block of
// five judgments, and at the end the accuracy, longest streak and flow score.
// Every change goes out as a bubbling "update" carrying a new
// ProgressionTrackerVO whose progressType names the kind.
class ProgressionTracker : public OrvaneModel {
public:
    static constexpr int NUM_STREAK_LEVELS = 10;
    static constexpr int STREAK_LEVEL_THRESH = 10;
    static constexpr int NUM_COHERENCE_LEVELS = 10;
    static constexpr int COHERENCE_LEVELS_THRESH = 5;

    explicit ProgressionTracker(int bpm);

    void init() override {}
    void start();
    void response(bool correct, double responseTimeAccuracy);

    int accuracyPercentage() const;
    int longestStreak() const;
    double flowScore() const;

    int streakCount() const { return _streakCount; }
    int streakLevel() const { return _streakLevel; }
    int coherenceLevel() const { return _coherenceLevel; }
    int bpm() const { return _bpm; }
    const std::vector<int>& coherenceHistory() const { return _coherenceHistoryVect; }

private:
    void report(const char* progressType);

    double _coherenceThreshSeconds;
    int _bpm;
    int _streakCount = 0;
    int _streakLevel = 1;
    int _coherenceLevel = 1;
    int _totalCorrectResponses = 0;
    int _totalEvaluatedResponses = 0;
    std::vector<double> _coherenceTrackingVect;
    std::vector<int> _coherenceHistoryVect{1};
    std::vector<int> _streakCountVect;
};

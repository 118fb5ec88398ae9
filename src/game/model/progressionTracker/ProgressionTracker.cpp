/*
 * Turns each judgment into a streak and a timing-based coherence level, and sums up the level at
 * the end. response() does the running work: it updates the counters, records histories and
 * reports changes through report(). The three closing figures are computed on demand from those
 * totals and histories and change nothing.
 */
#include "game/model/progressionTracker/ProgressionTracker.h"

#include <algorithm>
#include <numeric>

#include "framework/utils/AudioUtils.h"
#include "game/model/progressionTracker/ProgressionTrackerEvent.h"
#include "game/model/vo/ProgressionTrackerVO.h"

ProgressionTracker::ProgressionTracker(int bpm)
    : _coherenceThreshSeconds(AudioUtils::convertEighthNoteToSeconds(bpm, 1)), _bpm(bpm) {}

// Each report carries all three current values, whichever kind of change it names.
void ProgressionTracker::report(const char* progressType) {
    auto vo = std::make_shared<ProgressionTrackerVO>();
    vo->progressType = progressType;
    vo->streakCount = _streakCount;
    vo->streakLevel = _streakLevel;
    vo->coherenceLevel = _coherenceLevel;
    dispatchUpdate(vo);
}

void ProgressionTracker::start() {
    auto keepAlive = weak_from_this().lock();
    report(ProgressionTrackerEvent::STREAK_LEVEL_CHANGE);
    report(ProgressionTrackerEvent::COHERENCE_LEVEL_CHANGE);
}

void ProgressionTracker::response(bool correct, double responseTimeAccuracy) {
    auto keepAlive = weak_from_this().lock();
    if (correct) {
        ++_streakCount;
        ++_totalCorrectResponses;
    } else {
        _streakCount = 0;
        // The drop to 0 is brief: the streak check below lifts the level to 1 in the same call, so
        // listeners hear 0, the new count, then 1.
        _streakLevel = 0;
        report(ProgressionTrackerEvent::STREAK_LEVEL_CHANGE);
    }
    _streakCountVect.push_back(_streakCount);
    _coherenceTrackingVect.push_back(responseTimeAccuracy);
    report(ProgressionTrackerEvent::STREAK_COUNT_CHANGE);
    ++_totalEvaluatedResponses;

    // Starting from level 1, a streak of 10 gives level 2 and 90 gives level 10, where it stays. A
    // count of 0 also passes the modulo test.
    if (_streakCount % STREAK_LEVEL_THRESH == 0 && _streakLevel < NUM_STREAK_LEVELS) {
        ++_streakLevel;
        report(ProgressionTrackerEvent::STREAK_LEVEL_CHANGE);
    }

    if (static_cast<int>(_coherenceTrackingVect.size()) == COHERENCE_LEVELS_THRESH) {
        double mean = std::accumulate(_coherenceTrackingVect.begin(), _coherenceTrackingVect.end(), 0.0) /
                      static_cast<double>(_coherenceTrackingVect.size());
        // Each block of five is judged on its own; an unfinished block at the end never affects
        // the level.
        _coherenceTrackingVect.clear();
        int before = _coherenceLevel;
        // The mean must be under a quarter of an eighth note to rise. If an eighth lasts 0.24
        // seconds, 0.05 climbs, while 0.06 steps down, though never below 1.
        if (mean < _coherenceThreshSeconds / 4) {
            if (_coherenceLevel < NUM_COHERENCE_LEVELS) ++_coherenceLevel;
        } else if (_coherenceLevel > 1) {
            --_coherenceLevel;
        }
        if (_coherenceLevel != before) report(ProgressionTrackerEvent::COHERENCE_LEVEL_CHANGE);
        // Recorded even when the level did not move, so flowScore() counts every finished block.
        _coherenceHistoryVect.push_back(_coherenceLevel);
    }
}

int ProgressionTracker::accuracyPercentage() const {
    if (_totalEvaluatedResponses == 0) return 0;
    // Whole-number arithmetic: 29 of 50 is exactly 58, which the floating-point
    // quotient times 100 would cut to 57.
    return static_cast<int>((100LL * _totalCorrectResponses) / _totalEvaluatedResponses);
}

int ProgressionTracker::longestStreak() const {
    if (_streakCountVect.empty()) return 0;
    // The vector holds the running count after each response, so 1, 2, 0, 1 gives 2.
    return *std::max_element(_streakCountVect.begin(), _streakCountVect.end());
}

double ProgressionTracker::flowScore() const {
    int n = std::max<int>(1, static_cast<int>(_coherenceHistoryVect.size()));
    int allowance = 0;
    // The allowance makes up for the climb from level 1, so rising at every block scores 10:
    // history 1, 2, 3 sums to 6, k runs 7 to 9 for 24, and 30 / 3 is 10. A history of 1, 1 gives
    // (2 + 17) / 2 = 9.5.
    for (int k = NUM_COHERENCE_LEVELS - std::min(n, NUM_COHERENCE_LEVELS); k <= NUM_COHERENCE_LEVELS - 1; ++k)
        allowance += k;
    double sum = std::accumulate(_coherenceHistoryVect.begin(), _coherenceHistoryVect.end(), 0.0);
    return (sum + allowance) / n;
}

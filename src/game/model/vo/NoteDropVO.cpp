/*
 * Judges a falling note's timing by comparing its elapsed time with its target time.
 */
#include "game/model/vo/NoteDropVO.h"

#include <cmath>

#include "game/model/levelData/NoteType.h"

NoteDropVO::NoteDropVO(double targetTimeToDestination, double activeWindow)
    : targetTime(targetTimeToDestination), _activeWindow(activeWindow) {}

bool NoteDropVO::active() const {
    double low = targetTime - _activeWindow;
    double high = targetTime + _activeWindow;
    return (low <= passedTime && passedTime <= high) || isTutorialNote;
}

// With target 2 and half-width 0.5, active covers 1.5 to 2.5 inclusive and expired starts at 2.5,
// so both hold at that edge.
bool NoteDropVO::expired() const {
    return passedTime >= targetTime + _activeWindow;
}

bool NoteDropVO::interactable() const {
    return scoreNoteVO && scoreNoteVO->noteType != NoteType::NONE;
}

double NoteDropVO::responseTimeAccuracy() const {
    return std::abs(targetTime - passedTime);
}

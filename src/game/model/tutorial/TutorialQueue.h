#pragma once

#include <deque>

#include "game/model/vo/ScoreNoteVO.h"

// The level's tutorial state: on from the beginning of a tutorial step until it
// is answered; a step asked for while another runs waits here, oldest first,
// and begins when the running one completes.
class TutorialQueue {
public:
    bool isTutorialMode() const { return _isTutorialMode; }

    // True when the step begins now; false when it has to wait.
    bool request(const ScoreNoteVOPtr& step) {
        if (_isTutorialMode) {
            _tutorialQueue.push_back(step);
            return false;
        }
        _isTutorialMode = true;
        return true;
    }

    // Ends the running step. Returns the waiting step that begins now (tutorial
    // mode stays on), or null when none waits.
    ScoreNoteVOPtr complete() {
        _isTutorialMode = false;
        if (_tutorialQueue.empty()) return nullptr;
        ScoreNoteVOPtr next = _tutorialQueue.front();
        _tutorialQueue.pop_front();
        _isTutorialMode = true;
        return next;
    }

    std::size_t numWaiting() const { return _tutorialQueue.size(); }

private:
    bool _isTutorialMode = false;
    std::deque<ScoreNoteVOPtr> _tutorialQueue;
};

#pragma once

#include <memory>
#include <string>

#include "game/model/vo/ScoreNoteVO.h"

// One falling letter. Shared (by pointer) between the falling-note model, the
// game model, the controller and the letter dropper; invader notes extend it.
class NoteDropVO {
public:
    NoteDropVO(double targetTimeToDestination, double activeWindow);
    virtual ~NoteDropVO() = default;

    ScoreNoteVOPtr scoreNoteVO;
    std::string letterText;
    bool arrowDirectionRight = false;
    // Seconds since the note was read: summed one eighth note per beat, never
    // recomputed as a product, so the window edges fall where the sums fall.
    double passedTime = 0;
    bool correctResponse = false;
    double targetTime;
    int bpm = 0;
    bool isTutorialNote = false;

    // Inside the window [target - half-width, target + half-width], or a tutorial letter.
    bool active() const;
    bool expired() const;
    bool interactable() const;
    double responseTimeAccuracy() const;

protected:
    double _activeWindow;
};

using NoteDropVOPtr = std::shared_ptr<NoteDropVO>;

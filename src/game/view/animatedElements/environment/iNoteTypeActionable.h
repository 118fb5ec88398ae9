#pragma once

#include "game/model/noteTypeActions/NoteActionVO.h"

// A weather effect. The record passed in only chose the effect: every effect
// plays with the values of the record it was built from.
class iNoteTypeActionable {
public:
    virtual ~iNoteTypeActionable() = default;
    virtual void animate(const NoteActionVO& record) = 0;
};

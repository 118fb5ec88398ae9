#pragma once

#include <optional>
#include <vector>

#include "game/model/vo/NoteTypeVO.h"

// The built-in note-type sets, one per collection mode 0 to 5: a "Sequence"
// collection of seeds, then a "Duration" collection drawn by percentage.
class NoteTypeCollectionLookup {
public:
    static constexpr int NUM_MODES = 6;
    // A fresh set the chooser may consume, or nothing for a mode without one.
    std::optional<std::vector<NoteTypeCollectionVO>> getNoteTypeCollection(int mode) const;
};

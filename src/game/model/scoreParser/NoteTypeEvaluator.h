#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "framework/math/PRNG.h"
#include "game/model/scoreParser/NoteTypeCollectionLookup.h"
#include "game/model/vo/MetronomeVO.h"
#include "game/model/vo/NoteDropVO.h"
#include "game/model/vo/ScoreNoteVO.h"

// Gives every step that is read its note type from the current set: a
// "Sequence" collection hands out one type at a time and moves on as each is
// answered correctly; a "Duration" collection draws by percentage from a seeded
// generator, so every level plays the same types for the same answers.
class NoteTypeEvaluator {
public:
    static constexpr int DEFAULT_MODE = 0;
    static constexpr std::uint32_t SEED = 54321;

    explicit NoteTypeEvaluator(int mode = DEFAULT_MODE);

    std::string getNoteType(const ScoreNoteVO& scoreNoteVO, const MetronomeVO& metronomeVO);
    void removeActiveSequenceNote(const NoteDropVO& noteDropVO);
    // Switches the set. Modes without a set are refused with a log line and
    // leave the current set in force.
    void setMode(int mode);
    int mode() const { return _mode; }

    // Test hooks.
    const std::vector<std::string>& durationTable() const { return _durationNoteTypeVect; }
    const NoteTypeCollectionVO& currentCollection() const { return _currentNoteTypeCollectionVO; }

private:
    void loadSet();
    void buildDurationTable();

    int _mode;
    NoteTypeCollectionLookup _noteTypeCollectionGenerator;
    std::deque<NoteTypeCollectionVO> _noteTypeLevelTemplate;
    NoteTypeCollectionVO _currentNoteTypeCollectionVO;
    bool _sequentialNoteIsActive = false;
    std::string _activeNoteType;
    bool _durationVectActive = false;
    std::vector<std::string> _durationNoteTypeVect;
    PRNG _prng;
};

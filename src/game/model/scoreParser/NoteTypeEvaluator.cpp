/*
 * Chooses the note type for each score step from a working copy of one mode's collections. The
 * current collection sits in its own member while those after it wait in a deque. Sequence
 * collections advance only through removeActiveSequenceNote, so the caller has to report answered
 * notes back for the next type to come up. Duration collections draw from a table built on first
 * use.
 */
#include "game/model/scoreParser/NoteTypeEvaluator.h"

#include <iostream>

#include "game/model/levelData/NoteType.h"
#include "game/model/scoreParser/CompletionType.h"

NoteTypeEvaluator::NoteTypeEvaluator(int mode) : _mode(mode) {
    if (!_noteTypeCollectionGenerator.getNoteTypeCollection(_mode)) {
        std::cerr << "Error: note type collection mode " << _mode << " does not exist, using " << DEFAULT_MODE
                  << "\n";
        _mode = DEFAULT_MODE;
    }
    loadSet();
    _prng.seed = SEED;
}

// The lookup result is unwrapped unchecked and its first collection taken at once, so _mode must
// name an existing, non-empty set; both callers test for existence first.
void NoteTypeEvaluator::loadSet() {
    std::vector<NoteTypeCollectionVO> set = _noteTypeCollectionGenerator.getNoteTypeCollection(_mode).value();
    _noteTypeLevelTemplate.assign(set.begin(), set.end());
    _currentNoteTypeCollectionVO = _noteTypeLevelTemplate.front();
    _noteTypeLevelTemplate.pop_front();
    _sequentialNoteIsActive = false;
    _durationVectActive = false;
    _durationNoteTypeVect.clear();
}

void NoteTypeEvaluator::setMode(int mode) {
    if (!_noteTypeCollectionGenerator.getNoteTypeCollection(mode)) {
        std::cerr << "Error: note type collection mode " << mode << " does not exist\n";
        return;
    }
    _mode = mode;
    // The generator runs on across switches and the last sequence type is kept:
    // a seed handed out before the switch still counts when answered after it.
    loadSet();
}

void NoteTypeEvaluator::buildDurationTable() {
    _durationNoteTypeVect.clear();
    int total = 0;
    for (const NoteTypeVO& vo : _currentNoteTypeCollectionVO.noteTypes) total += vo.distributionPercentage;
    // Integer division scales the percentages towards 100 slots: entries of 30 and 20 total 50, so
    // weight is 2 and they fill 60 and 40 slots. A total above 100 gives weight 0 and an empty
    // table.
    int weight = total > 0 ? 100 / total : 0;
    for (const NoteTypeVO& vo : _currentNoteTypeCollectionVO.noteTypes) {
        for (int i = 0; i < vo.distributionPercentage * weight; ++i)
            _durationNoteTypeVect.push_back(vo.noteType);
    }
    _durationVectActive = true;
}

std::string NoteTypeEvaluator::getNoteType(const ScoreNoteVO& scoreNoteVO, const MetronomeVO&) {
    const std::vector<NoteTypeVO>& entries = _currentNoteTypeCollectionVO.noteTypes;
    bool makesLetters = !entries.empty() && NoteType::isTarget(entries.front().noteType);
    bool getsType = makesLetters && scoreNoteVO.isNote;

    if (_currentNoteTypeCollectionVO.completionType == CompletionType::DURATION) {
        if (!_durationVectActive) buildDurationTable();
        // Leaving before the draw keeps rests from advancing the generator.
        if (!getsType || _durationNoteTypeVect.empty()) return NoteType::NONE;
        // The cast truncates to a slot: 0.375 over 100 slots picks slot 37.
        auto place =
            static_cast<std::size_t>(_prng.nextDouble() * static_cast<double>(_durationNoteTypeVect.size()));
        return _durationNoteTypeVect[place];
    }

    if (!getsType) return NoteType::NONE;
    // While a sequence type awaits its answer, further notes become GROW.
    if (_sequentialNoteIsActive) return NoteType::GROW;
    _activeNoteType = entries.front().noteType;
    _sequentialNoteIsActive = true;
    return _activeNoteType;
}

void NoteTypeEvaluator::removeActiveSequenceNote(const NoteDropVO& noteDropVO) {
    if (!noteDropVO.scoreNoteVO || noteDropVO.scoreNoteVO->noteType != _activeNoteType) return;
    if (noteDropVO.correctResponse) {
        std::vector<NoteTypeVO>& entries = _currentNoteTypeCollectionVO.noteTypes;
        if (!entries.empty()) entries.erase(entries.begin());
        if (entries.empty() && !_noteTypeLevelTemplate.empty()) {
            _currentNoteTypeCollectionVO = _noteTypeLevelTemplate.front();
            _noteTypeLevelTemplate.pop_front();
        }
    }
    // A wrong answer also clears the flag but keeps the entry, so the next note gets the same type
    // again.
    _sequentialNoteIsActive = false;
}

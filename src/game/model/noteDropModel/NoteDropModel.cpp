/*
 * Turns score steps into falling letters and retires them once their time is up. newNote() builds
 * a letter from a step, queues it and reports it. advanceBeat() ages the queue by one eighth note,
 * then judges and drops letters that have expired. Words run alongside through beginWord(),
 * normally first triggered by start(). Listeners run inside a report, so the queue can change
 * while a method is still working on it.
 */
#include "game/model/noteDropModel/NoteDropModel.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "framework/utils/AudioUtils.h"
#include "framework/utils/MathUtils.h"
#include "framework/utils/StringUtils.h"
#include "game/model/levelData/NoteType.h"
#include "game/model/levelData/TutorialData.h"
#include "game/model/noteDropModel/NoteDropConsts.h"
#include "game/model/noteDropModel/NoteDropModelEvent.h"
#include "game/model/vo/NoteDropModelVO.h"

// _eighthNote reads bpm through the member because the parameter has been moved from. This relies
// on _levelData being declared before _eighthNote.
NoteDropModel::NoteDropModel(std::shared_ptr<LevelData> levelData)
    : _levelData(std::move(levelData)),
      _eighthNote(AudioUtils::convertEighthNoteToSeconds(_levelData->bpm(), 1)) {
    if (!_levelData->wordList.empty()) {
        _letterMode = WORD_MODE;
        std::istringstream sentence(_levelData->wordList.front());
        for (std::string word; sentence >> word;) _words.push_back(word);
    } else {
        _letterMode = MAPPED_LETTER_MODE;
    }
    // A first entry holding only whitespace yields no words. Falling back here keeps beginWord()
    // from taking a modulo by zero.
    if (_words.empty()) _letterMode = MAPPED_LETTER_MODE;
}

void NoteDropModel::start() {
    beginWord();
}

void NoteDropModel::send(const std::string& type, NoteDropVOPtr note) {
    auto vo = std::make_shared<NoteDropModelVO>(type);
    vo->noteDropVO = std::move(note);
    if (type == NoteDropModelEvent::NEW_WORD) vo->word = _currentWord;
    dispatchUpdate(vo);
}

void NoteDropModel::beginWord() {
    if (_letterMode == WORD_MODE) {
        // The counter is reset only after it has been used once past the last
        // word, so index within the sentence.
        const std::string& word = _words[static_cast<std::size_t>(_wordCount) % _words.size()];
        _currentWord.clear();
        for (char c : word) _currentWord.emplace_back(1, c);
    } else {
        const auto& letters = StringUtils::KEYBOARD_LETTERS;
        // The range ends at size() itself, one past the last index, so the pick is clamped before
        // it is used.
        auto pick = static_cast<std::size_t>(
            MathUtils::getRandomNumberInRange(0, static_cast<double>(letters.size())));
        _currentWord = {std::string(letters[std::min(pick, letters.size() - 1)])};
    }
    send(NoteDropModelEvent::NEW_WORD);
    // The first word has no predecessor to complete. With three words the counter reaches 3, the
    // modulo picks word 0 again, and reset plus increment leave 1, so word 1 follows.
    if (_wordCount > 0) {
        send(NoteDropModelEvent::WORD_COMPLETE);
        if (_wordCount == static_cast<int>(_words.size())) _wordCount = 0;
    }
    ++_wordCount;
}

bool NoteDropModel::assignLetter(NoteDropVO& note) {
    if (_tutorialPending) {
        // Modes count from 1, so mode 1 reads entry 0. The flag is cleared below, so one request
        // marks one letter.
        note.letterText = TutorialData::TUTORIAL_STRINGS[static_cast<std::size_t>(_tutorialMode - 1)];
        note.isTutorialNote = true;
        note.arrowDirectionRight = _tutorialMode == 2;
        _tutorialPending = false;
        return true;
    }
    const auto& table = StringUtils::KEYBOARD_LETTERS_INSTRUMENT_MAPPED;
    int index = note.scoreNoteVO->lastSampleIndex();
    if (index < 0 || index >= static_cast<int>(table.size())) {
        std::cerr << "Error: score step " << note.scoreNoteVO->targetBeat
                  << " has no letter for sample index " << index << "\n";
        return false;
    }
    note.letterText = table[static_cast<std::size_t>(index)];
    // Integer division sets the split: in a table of 27 entries, indices 0 to 12 give false and 13
    // upward give true.
    note.arrowDirectionRight = index >= static_cast<int>(table.size() / 2);
    return true;
}

void NoteDropModel::newNote(const ScoreNoteVOPtr& scoreNoteVO) {
    if (!scoreNoteVO) return;
    auto note = std::make_shared<NoteDropVO>(
        AudioUtils::convertEighthNoteToSeconds(_levelData->bpm(), NoteDropConsts::TARGET_TIME_NUM_BEATS),
        AudioUtils::convertEighthNoteToSeconds(_levelData->bpm(), NoteDropConsts::ACTIVE_WINDOW_NUM_BEATS));
    note->scoreNoteVO = scoreNoteVO;
    note->bpm = _levelData->bpm();
    // Checked before assignLetter(), so a step the player cannot answer does not use up a pending
    // tutorial letter.
    if (!note->interactable()) return;
    if (!assignLetter(*note)) return;
    _queue.push_back(note);
    // A listener may release the last owner of this model during the report; the local pointer
    // keeps it alive until the method returns.
    auto keepAlive = weak_from_this().lock();
    send(NoteDropModelEvent::ADD_NOTE, note);
    // The word is empty only while no word has begun, that is, when a letter arrives before
    // start().
    if (_currentWord.empty()) beginWord();
}

void NoteDropModel::advanceBeat(const MetronomeVO& metronomeVO) {
    auto keepAlive = weak_from_this().lock();
    // Walk a copy: the judgment of an expired letter runs inside our report and
    // may answer or remove letters of the queue.
    std::vector<NoteDropVOPtr> walk(_queue.begin(), _queue.end());
    for (const NoteDropVOPtr& note : walk) {
        auto pos = std::find(_queue.begin(), _queue.end(), note);
        if (pos == _queue.end()) continue;
        if (note->expired()) {
            // Letting a letter pass is the right answer only when its type maps to a distractor.
            note->correctResponse =
                NoteType::TARGET_VALUE_LOOKUP(note->scoreNoteVO->noteType) == NoteType::DISTRACTOR;
            send(NoteDropModelEvent::REMOVE_NOTE, note);
            // The listener may have removed the letter already, and changing the deque invalidates
            // iterators, so the position is looked up again.
            pos = std::find(_queue.begin(), _queue.end(), note);
            // On a count of -10 letters do not age, though expired ones still leave.
            if (pos != _queue.end()) _queue.erase(pos);
        } else if (metronomeVO.eighthNoteCount != -10) {
            note->passedTime += _eighthNote;
        }
    }
}

void NoteDropModel::queueTutorialLetter(int mode) {
    if (!TutorialData::isTutorialMode(mode)) {
        std::cerr << "Error: tutorial step " << mode << " does not exist\n";
        return;
    }
    // A second request before the next letter replaces the first.
    _tutorialMode = mode;
    _tutorialPending = true;
}

void NoteDropModel::removeActiveNoteDropVO() {
    if (!_queue.empty()) _queue.pop_front();
}

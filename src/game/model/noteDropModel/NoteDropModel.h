#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/OrvaneModel.h"
#include "game/model/levelData/LevelData.h"
#include "game/model/vo/MetronomeVO.h"
#include "game/model/vo/NoteDropVO.h"
#include "game/model/vo/ScoreNoteVO.h"

// The queue of one level's falling letters, oldest first. It has no clock of
// its own: the game model offers it every step read and every beat. Reports go
// out as bubbling "update" events carrying a NoteDropModelVO: "addNote" (a
// letter was queued), "removeNote" (a letter's window passed; its outcome is
// set), "newWord" and "wordComplete".
class NoteDropModel : public OrvaneModel {
public:
    static constexpr const char* WORD_MODE = "wordMode";
    static constexpr const char* MAPPED_LETTER_MODE = "mappedLetterMode";

    explicit NoteDropModel(std::shared_ptr<LevelData> levelData);

    void init() override {}
    void start();
    void newNote(const ScoreNoteVOPtr& scoreNoteVO);
    void advanceBeat(const MetronomeVO& metronomeVO);
    void queueTutorialLetter(int mode);
    void removeActiveNoteDropVO();

    bool active() const { return !_queue.empty(); }
    // The oldest letter, or null when none is falling.
    NoteDropVOPtr activeNoteDropVO() const { return _queue.empty() ? nullptr : _queue.front(); }

    const std::deque<NoteDropVOPtr>& queue() const { return _queue; }
    const std::string& letterMode() const { return _letterMode; }
    const std::vector<std::string>& currentWord() const { return _currentWord; }

private:
    bool assignLetter(NoteDropVO& note);
    void beginWord();
    void send(const std::string& type, NoteDropVOPtr note = nullptr);

    std::shared_ptr<LevelData> _levelData;
    std::deque<NoteDropVOPtr> _queue;
    double _eighthNote;
    std::string _letterMode;
    std::vector<std::string> _words;
    std::vector<std::string> _currentWord;
    int _wordCount = 0;
    bool _tutorialPending = false;
    int _tutorialMode = 0;
};

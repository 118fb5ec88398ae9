#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/events/EventManager.h"
#include "game/model/vo/NoteDropVO.h"
#include "game/view/letterDropper/Letter.h"
#include "game/view/letterDropper/LetterGuide.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Geometry.h"
#include "platform/events/EventDispatcher.h"
#include "platform/ui/Label.h"

// The game screen's layer of falling letter tokens. Each announced note drops
// a token from 50 points above the stage to the landing line at the stage's
// vertical centre, so that it lands when the note reaches its target time.
// Tokens that would overlap the previous one move to the side lanes, left and
// right in turn; each lane's guide shows while a token uses it. The layer also
// holds the tutorial pause: armed, it freezes every token when the tutorial
// letter lands and sends "tutorialStart".
class LetterDropper : public platform::Sprite {
public:
    static constexpr int LANE_PADDING = 10;
    static constexpr int LEFT_LANE = 0;
    static constexpr int CENTER_LANE = 1;
    static constexpr int RIGHT_LANE = 2;

    LetterDropper();

    void addNote(const NoteDropVOPtr& noteDropVO);
    // Plays the token's ending by the note's outcome and releases it after.
    // Notes without a token are ignored.
    void removeNote(const NoteDropVOPtr& noteDropVO);
    void queueTutorial();
    // Seconds from a note's "addNote" to its token's landing, read on the
    // token's first frame: the middle of the eighth note in which the model
    // judges the letter exactly on time.
    static double fallTimeOf(const NoteDropVO& note);
    // Lets the tokens fall again after the tutorial freeze.
    void resume();
    // The tokens fall by the beat clock's time, which the judging reads: given a frame's passed
    // time, how far the clock moved in it. Unset, they fall by frame time.
    using ClockAdvance = std::function<double(double passedTime)>;
    void setClock(ClockAdvance advance) { _clockAdvance = std::move(advance); }

    // Sends every picture the dropper may show to the GPU, the letters of the
    // tokens to come included (desktops), while the scene is built; returns how
    // many were sent.
    int uploadTextures();

    // The tokens fall from birth.
    void onMade() override;
    void dispose() override;

    int letterWidth() const { return _letterWidth; }
    const platform::Point& targetPoint() const { return _targetPoint; }
    const std::vector<int>& lanesInUse() const { return _lanesInUse; }
    bool tutorialArmed() const { return _tutorialArmed; }
    bool running() const { return _eventManager->hasRecord(this); }
    platform::Sprite* guideLayer() const { return _guideLayer.get(); }
    platform::Sprite* tokenLayer() const { return _tokenLayer.get(); }
    LetterGuide* guide(int lane) const { return _guides.at(lane).get(); }
    // The live token of a note and its lane (null and -1 when it has none).
    Letter* tokenOf(const NoteDropVOPtr& noteDropVO) const;
    int laneOf(const NoteDropVOPtr& noteDropVO) const;

private:
    // One label per letter a token can show, outside the display tree: they keep
    // the letters' pictures alive, and each token's label shares them.
    std::vector<std::shared_ptr<platform::Label>> _readyLetters;

    struct Entry {
        LetterPtr letter;
        NoteDropVOPtr note;
        int lane;
        // Seconds from "addNote" to the landing; set on the token's first frame.
        double fallTime = -1;
    };

    void onEnterFrame(double passedTime);
    void updateGuides();
    void release(Letter* letter);
    const Entry* entryOf(const NoteDropVO* note) const;
    const Entry* entryOf(const Letter* letter) const;

    int _letterWidth;
    int _sideLaneIndex = 0;
    platform::Point _targetPoint;
    std::vector<int> _lanesInUse;
    ClockAdvance _clockAdvance;
    bool _tutorialArmed = false;
    std::vector<Entry> _registry;
    std::shared_ptr<platform::Sprite> _guideLayer;
    std::vector<LetterGuidePtr> _guides;
    std::shared_ptr<platform::Sprite> _tokenLayer;
    std::unique_ptr<EventManager> _eventManager = std::make_unique<EventManager>();
};

using LetterDropperPtr = std::shared_ptr<LetterDropper>;

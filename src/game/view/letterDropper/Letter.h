#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/events/EventManager.h"
#include "game/model/vo/NoteDropVO.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/EventDispatcher.h"

namespace platform {
class Image;
class DisplayObject;
}  // namespace platform

// One falling letter token: the note type's picture, a spinning ring of
// spokes, and the letter (desktops) or the arrow of its side (phones and
// tablets). Its animations take their tempo from the note's own bpm.
class Letter : public platform::Sprite {
public:
    // The style of the letter a token shows on desktops.
    static constexpr const char* LETTER_STYLE = "extraLargeLabel";
    static constexpr int NUM_SPOKES = 28;
    static constexpr int RADIUS = 29;

    explicit Letter(const NoteDropVO& noteDropVO);

    // The lane offset inside the token layer (0 for the centre lane).
    int startX = 0;

    // Swells the ring over one beat, once, unless the token was already answered.
    void playHoldSequence();
    // On time the spokes burst outward; late they vanish and the token lingers a beat.
    void playCorrectSequence(std::function<void()> callback, bool isOnTime);
    // Turns half red, flips and drops below the stage in a second.
    void playIncorrectSequence(std::function<void()> callback);

    void onMade() override;
    void dispose() override;

    double beat() const { return _beat; }
    const std::string& letterText() const { return _letterText; }
    const std::string& noteType() const { return _noteType; }
    bool arrowDirectionRight() const { return _arrowDirectionRight; }
    bool mayHold() const { return _mayHold; }
    bool holding() const { return _holding; }
    bool spinning() const { return _eventManager->hasRecord(this); }
    platform::Sprite* tokenPicture() const { return _tokenPicture.get(); }
    platform::Sprite* spokeRing() const { return _spokeRing.get(); }
    platform::DisplayObject* spoke(int i) const { return _spokes.at(i).get(); }
    // The letter label on desktops, the arrow on phones and tablets.
    platform::DisplayObject* symbol() const { return _symbol.get(); }

private:
    void stopSpin();

    double _beat;
    std::string _letterText;
    std::string _noteType;
    bool _arrowDirectionRight;
    bool _mayHold = true;
    bool _holding = false;
    std::unique_ptr<EventManager> _eventManager = std::make_unique<EventManager>();
    std::shared_ptr<platform::Sprite> _tokenPicture;
    std::shared_ptr<platform::Sprite> _spokeRing;
    std::vector<std::shared_ptr<platform::DisplayObject>> _spokes;
    std::shared_ptr<platform::DisplayObject> _symbol;
};

using LetterPtr = std::shared_ptr<Letter>;

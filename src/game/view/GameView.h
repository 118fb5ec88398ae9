#pragma once

#include <memory>

#include "framework/core/OrvaneView.h"

class AnimatedElementsManager;
class Backgrounder;
class EyeLids;
class Keyboard;
class LetterDropper;
class Tutorial;

// The game screen, bottom to top: the backdrop, the animated elements (colour
// plane, torus, weather, eye, garden, invaders, pop-up texts), the falling
// letters, the lids and the keyboard; a tutorial step's hand goes on top.
// Everything the player does leaves as a bubbling "update" to the controller.
class GameView : public OrvaneView {
public:
    static constexpr double KEYBOARD_FADE_SECONDS = 0.25;

    void init() override;

    // Input off and the dropper armed: the next tutorial letter freezes the
    // tokens when it lands.
    void queueTutorial();
    // Shows the hand for tutorial mode 1, 2 or 3 (none for others) and turns
    // input back on.
    void tutorialStart(int mode);
    // Fades the hand out and drops it, lets the tokens fall again and, on
    // desktops, fades the keyboard picture out.
    void completeTutorial();
    void disposeFlowers();
    // Sends to the GPU every picture the level can show, those made for later
    // in the level included (hidden flowers and the rows they may open, the
    // weather, the tokens' letters and pictures, the pop-up texts). The scene
    // calls it while it is built, behind the curtain, so that play sends none.
    // Returns how many pictures were sent.
    int uploadTextures();
    // Closes the animated layer (which empties the frame scheduler), then
    // disposes the view.
    void close() override;

    const std::shared_ptr<AnimatedElementsManager>& animatedElementsManager() const {
        return _animatedElementsManager;
    }
    const std::shared_ptr<LetterDropper>& letterDropper() const { return _letterDropper; }
    const std::shared_ptr<EyeLids>& eyeLids() const { return _eyeLids; }
    const std::shared_ptr<Keyboard>& keyboard() const { return _keyboard; }
    // The hand of the step showing now (null when none shows).
    const std::shared_ptr<Tutorial>& tutorialHand() const { return _tutorialHand; }

private:
    std::shared_ptr<Backgrounder> _backgrounder;
    std::shared_ptr<AnimatedElementsManager> _animatedElementsManager;
    std::shared_ptr<LetterDropper> _letterDropper;
    std::shared_ptr<EyeLids> _eyeLids;
    std::shared_ptr<Keyboard> _keyboard;
    std::shared_ptr<Tutorial> _tutorialHand;
};

using GameViewPtr = std::shared_ptr<GameView>;

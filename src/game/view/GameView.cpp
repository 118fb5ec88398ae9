/*
 * Builds the game screen's layers and runs the parts of a tutorial step that touch several of
 * them. A step passes through queueTutorial(), which turns input off, tutorialStart(), which shows
 * the hand and turns input on, and completeTutorial(), which removes the hand and resumes the
 * letters. The layers exist only after init(), so the other methods test their pointers before
 * use. Texture upload and closing are passed down to the layers and then finished on the view
 * itself.
 */
#include "game/view/GameView.h"

#include "assets/Assets.h"
#include "framework/ui/Backgrounder.h"
#include "framework/ui/Tutorial.h"
#include "framework/utils/AppUtils.h"
#include "framework/utils/ImageUtils.h"
#include "game/view/animatedElements/Affirmations.h"
#include "game/view/animatedElements/AnimatedElementsManager.h"
#include "game/view/animatedElements/ColorInverter.h"
#include "game/view/animatedElements/eyeLids/EyeLids.h"
#include "game/view/animatedElements/garden/GardenManager.h"
#include "game/view/keyboard/Keyboard.h"
#include "game/view/keyboard/KeyboardButton.h"
#include "game/view/letterDropper/LetterDropper.h"
#include "platform/anim/TweenKit.h"
#include "platform/render/GpuPrewarm.h"

// The order of the addChild calls is the drawing order, so moving one changes what covers what.
void GameView::init() {
    _backgrounder = platform::make<Backgrounder>();
    addChild(_backgrounder);
    _animatedElementsManager = platform::make<AnimatedElementsManager>();
    addChild(_animatedElementsManager);
    // The colour plane is the animated layer's lowest child, right over the backdrop.
    _animatedElementsManager->colorInverter()->recolour(_backgrounder);
    _letterDropper = platform::make<LetterDropper>();
    addChild(_letterDropper);
    ImageUtils::position(_letterDropper, ImageUtils::TOP_CENTER);
    _eyeLids = platform::make<EyeLids>();
    addChild(_eyeLids);
    _keyboard = platform::make<Keyboard>();
    addChild(_keyboard);
}

void GameView::queueTutorial() {
    if (_keyboard) _keyboard->disable();
    if (_letterDropper) _letterDropper->queueTutorial();
}

// Does nothing before init(). The hand's position is worked out first, from the desktop picture or
// the on-screen buttons, and the hand is then made only for a known mode with a loaded texture.
void GameView::tutorialStart(int mode) {
    if (!_keyboard) return;
    auto texture = Assets::MANAGER.getTexture("gestureHand");
    // A missing texture counts as size 0, so the code below still runs and input still comes back
    // on.
    const double tw = texture ? texture->width() : 0;
    const double th = texture ? texture->height() : 0;

    // The hand points at the key (desktops) or button (phones and tablets)
    // that the step's letter needs: "D", "K" and "S" for modes 1, 2 and 3.
    platform::Point left, right;
    // The desktop picture is faded in here and faded out again by completeTutorial().
    if (AppUtils::isDesktop()) {
        platform::Sprite* picture = _keyboard->keyboardDesktop();
        const double kx = picture ? picture->x() : 0;
        const double ky = picture ? picture->y() : 0;
        if (picture)
            platform::TweenKit::to(picture, KEYBOARD_FADE_SECONDS,
                                   {.props = {platform::TweenProp::alpha(1)}});
        const double y = ky + th / 2 + 37;
        // With kx 100 and tw 80, modes 1 and 3 put the hand at x 160 and 135, and mode 2 uses the
        // right-hand point at 345.
        left = {kx + tw / 2 + (mode == 3 ? -5 : 20), y};
        right = {kx + tw / 2 + 205, y};
    } else {
        KeyboardButton* l = _keyboard->leftButton();
        KeyboardButton* r = _keyboard->rightButton();
        if (l) left = {l->x() + l->width() / 2 - tw / 2, l->y() + l->height() / 2 + th / 2};
        if (r) right = {r->x() + r->width() / 2 + tw / 3, r->y() + r->height() / 2 + th / 2};
    }

    if (texture && mode >= 1 && mode <= 3) {
        // A hand left over from an earlier step goes first.
        if (_tutorialHand) _tutorialHand->removeFromParent(true);
        // Modes 1 and 3 use the left point with a mirrored hand; mode 2 uses the right point
        // unmirrored.
        const bool mirrored = mode != 2;
        _tutorialHand =
            platform::make<Tutorial>(texture, TutorialMode::PRESS, mode == 2 ? right : left, mirrored);
        addChild(_tutorialHand);
    }
    // Outside the block above on purpose of control flow: it runs for any mode, with or without a
    // hand, and undoes the disable() in queueTutorial().
    _keyboard->enable();
}

void GameView::completeTutorial() {
    if (_tutorialHand) {
        // The callback holds the hand weakly, so it does not keep the hand alive and does nothing
        // if the hand has already gone.
        std::weak_ptr<Tutorial> weakHand = _tutorialHand;
        _tutorialHand->complete([weakHand] {
            if (auto hand = weakHand.lock()) hand->removeFromParent(true);
        });
        // Cleared at once rather than when the callback runs, so a step that starts in between
        // gets its own hand and does not remove this one.
        _tutorialHand.reset();
    }
    if (_letterDropper) _letterDropper->resume();
    if (AppUtils::isDesktop() && _keyboard && _keyboard->keyboardDesktop())
        platform::TweenKit::to(_keyboard->keyboardDesktop(), KEYBOARD_FADE_SECONDS,
                               {.props = {platform::TweenProp::alpha(0)}});
}

void GameView::disposeFlowers() {
    if (_animatedElementsManager && _animatedElementsManager->gardenManager())
        _animatedElementsManager->gardenManager()->disposeFlowers();
}

// Adds up what each source reports as sent. The garden, pop-up texts and letter dropper are asked
// directly because they hold pictures made for later; the view itself is handed over last.
int GameView::uploadTextures() {
    int sent = 0;
    // The atlases, whose regions the tokens, the hand and the weather's particles show.
    for (const std::string& name : Assets::MANAGER.getTextureNames())
        if (auto texture = Assets::MANAGER.getTexture(name)) sent += platform::uploadTexture(texture.get());
    if (_animatedElementsManager) {
        if (auto garden = _animatedElementsManager->gardenManager()) sent += garden->uploadTextures();
        if (auto affirmations = _animatedElementsManager->affirmations())
            sent += affirmations->uploadTextures();
    }
    if (_letterDropper) sent += _letterDropper->uploadTextures();
    return sent + platform::uploadTextures(*this);
}

void GameView::close() {
    // Comes before the base close, while the view's layers are still in place.
    if (_animatedElementsManager) _animatedElementsManager->close();
    OrvaneView::close();
}

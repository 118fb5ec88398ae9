/*
 * Joins one game view to one game model and carries traffic both ways. Model events arrive as
 * payloads whose type string selects which part of the view reacts, while key, button and tutorial
 * events from the view become calls on the model. Setup runs in a fixed order: listeners, view,
 * model, GPU uploads, then the queued start. The tutorial mode and the GPU counts taken at the
 * start are kept between events, for the tutorial's start and the closing report. Completion of
 * the game reports, then closes the scene.
 */
#include "game/controller/GameController.h"

#include <cmath>

#include "assets/QuorvaleContent.h"
#include "game/model/GameModel.h"
#include "game/model/GameModelEvent.h"
#include "game/model/frequencyFerret/FrequencyFerretVO.h"
#include "game/model/frequencyFerret/FrequencyRange.h"
#include "game/model/gardenModel/GardenModelEvent.h"
#include "game/model/gardenModel/GardenModelVO.h"
#include "game/model/invaderModel/InvaderModelVO.h"
#include "game/model/levelData/NoteType.h"
#include "game/model/metronome/Metronome.h"
#include "game/model/noteDropModel/NoteDropModelEvent.h"
#include "game/model/noteTypeActions/NoteActionVO.h"
#include "game/model/progressionTracker/ProgressionTrackerEvent.h"
#include "game/model/tutorial/TutorialModeVO.h"
#include "game/model/vo/FrequencyUpdateVO.h"
#include "game/model/vo/GardenModelUpdateVO.h"
#include "game/model/vo/InitViewComponentsVO.h"
#include "game/model/vo/InvaderModelUpdateVO.h"
#include "game/model/vo/NoteActionUpdateVO.h"
#include "game/model/vo/NoteDropModelUpdateVO.h"
#include "game/model/vo/NoteDropModelVO.h"
#include "game/model/vo/ProgressionTrackerVO.h"
#include "game/model/vo/ResponseOutcomeVO.h"
#include "game/model/vo/ScoreNoteActionVO.h"
#include "game/view/GameView.h"
#include "game/view/GameViewEvent.h"
#include "game/view/animatedElements/AnimatedElementsManager.h"
#include "game/view/animatedElements/ColorInverter.h"
#include "game/view/animatedElements/HalfToneTorus.h"
#include "game/view/animatedElements/environment/EnvironmentManger.h"
#include "game/view/animatedElements/eyeLids/EyeLids.h"
#include "game/view/animatedElements/garden/GardenManager.h"
#include "game/view/animatedElements/invaders/InvadersManager.h"
#include "game/view/keyboard/KeyPressedVO.h"
#include "game/view/keyboard/KeyboardButtonPosition.h"
#include "game/view/keyboard/KeyboardButtonPressedVO.h"
#include "game/view/letterDropper/LetterDropper.h"
#include "platform/app/RunReport.h"
#include "platform/events/Event.h"
#include "platform/render/GpuPrewarm.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ShaderProgram.h"
#include "platform/textures/Texture.h"

namespace {

// The treble band's reports reach the torus amplified.
constexpr double ULTRA_HIGH_GAIN = 6;

// Gives null when the payload is null or of another class, so callers test the result before use.
// A match shares ownership with the event's payload.
template <class VO>
std::shared_ptr<VO> as(const std::shared_ptr<OrvaneVO>& vo) {
    return std::dynamic_pointer_cast<VO>(vo);
}

}  // namespace

// A model that is not a GameModel becomes null here: the view is still built and shown, but setup
// stops before the clock, the uploads and the start.
void GameController::init(OrvaneView* rootView, const std::shared_ptr<OrvaneModel>& model) {
    _view = platform::make<GameView>();
    _model = std::dynamic_pointer_cast<GameModel>(model);
    // The registry is this controller's and is emptied by its close, so no
    // handler outlives the controller.
    _eventManager->addEventListener(_view.get(), GameViewEvent::UPDATE,
                                    [this](platform::Event& e) { onViewUpdate(e); });
    // Must come before _model->init(), since an event sent during that call would otherwise find
    // no listener and the view would get no environments or flowers.
    if (_model)
        _eventManager->addEventListener(_model.get(), GameModelEvent::UPDATE,
                                        [this](platform::Event& e) { onModelUpdate(e); });
    if (rootView) rootView->addChild(_view);
    // The view is built first: the model sends "initViewComponents" from its init.
    _view->init();
    if (!_model) return;
    _model->init();
    // The view's callback holds the metronome weakly, so it does not prolong the clock's life.
    // Once the metronome is gone or not running, the letter dropper falls back on the frame time
    // it passes in.
    if (_model->metronome()) {
        // The clock runs before the view in every frame, so its last advance is this frame's.
        std::weak_ptr<Metronome> clock = _model->metronome();
        _view->letterDropper()->setClock([clock](double passedTime) {
            auto metronome = clock.lock();
            return metronome && metronome->running() ? metronome->lastAdvance() : passedTime;
        });
    }
    // Everything the level can show goes to the GPU now, behind the curtain, rather than in the
    // frames of play that first draw it.
    _view->uploadTextures();
    // So are the pictures its flattened layers draw from, those not shown yet (the weather's veils).
    platform::prepareFlattened(*_view);
    // Comes last, so whatever the queued start sets going finds the components built and their
    // textures uploaded.
    _model->queueForStart();
}

// These are running totals of the platform classes, not figures for one level, so only differences
// count: 40 uploads at the start and 43 at the end are reported as 3.
GameController::GpuCounts GameController::gpuCounts() {
    return {platform::Texture::uploadCount(), platform::ShaderProgram::compileCount(),
            platform::RenderTarget::creationCount()};
}

// Picks one branch by the payload's type, then casts to the class that branch needs. A matching
// type with an unexpected class skips the work that depends on the payload's fields.
void GameController::onModelUpdate(platform::Event& event) {
    // Heard only from a model init() took, so the view and the model are both there.
    auto vo = event.dataAs<OrvaneVO>();
    if (!vo) return;
    // Everything below may close the scene; keep both ends alive to the end.
    auto view = _view;
    auto model = _model;
    // Borrowed as a raw pointer, which adds no owner; no branch uses it after close().
    auto* elements = view->animatedElementsManager().get();
    const std::string& type = vo->type;

    // Handled while init() is still inside _model->init(), so environments and flowers exist by
    // the time textures are uploaded and flattened layers prepared.
    if (type == GameModelEvent::INIT_VIEW_COMPONENTS) {
        if (auto init = as<InitViewComponentsVO>(vo)) {
            elements->environmentManger()->initEnvironments(init->environmentVOs);
            elements->gardenManager()->initFlowers(init->flowerVOs);
        }
    } else if (type == GameModelEvent::GAME_START) {
        // The snapshot precedes startGame(), so GPU work set off by the start itself is counted
        // too.
        _gpuAtStart = gpuCounts();
        _started = true;
        model->startGame();
    } else if (type == GameModelEvent::CORRECT_RESPONSE || type == GameModelEvent::INCORRECT_RESPONSE) {
        auto outcome = as<ResponseOutcomeVO>(vo);
        // Without a note there is nothing to take off the screen, and the eyes do not blink
        // either.
        if (!outcome || !outcome->noteDropVO) return;
        const auto& note = outcome->noteDropVO;
        // An empty string stands in for a missing score note, so the type tests below need no null
        // check.
        const std::string noteType = note->scoreNoteVO ? note->scoreNoteVO->noteType : std::string();
        if (NoteType::IS_INVADER(noteType))
            elements->invaders()->removeInvaders(note);
        else
            view->letterDropper()->removeNote(note);
        // Right and wrong answers both remove the note; the blink is extra. A correct GROW note
        // goes without a blink, an incorrect note of whatever type likewise.
        if (type == GameModelEvent::CORRECT_RESPONSE && noteType != NoteType::GROW) view->eyeLids()->blink();
    } else if (type == GameModelEvent::NOTE_DROP_MODEL_UPDATE) {
        // Two types are checked: the outer one says which model spoke, the inner one what
        // happened. Inner types other than ADD_NOTE change nothing here; the garden and invader
        // branches work the same way.
        auto update = as<NoteDropModelUpdateVO>(vo);
        if (update && update->noteDropModelVO &&
            update->noteDropModelVO->type == NoteDropModelEvent::ADD_NOTE)
            view->letterDropper()->addNote(update->noteDropModelVO->noteDropVO);
    } else if (type == GameModelEvent::PROGRESS_TRACKER_UPDATE) {
        auto progress = as<ProgressionTrackerVO>(vo);
        if (progress && progress->progressType == ProgressionTrackerEvent::COHERENCE_LEVEL_CHANGE)
            elements->setCoherence(progress->coherenceLevel);
    } else if (type == GameModelEvent::GARDEN_MODEL_UPDATE) {
        auto update = as<GardenModelUpdateVO>(vo);
        if (update && update->gardenModelVO &&
            update->gardenModelVO->type == GardenModelEvent::ORBIT_POSITION)
            elements->gardenManager()->updateOrbits(update->gardenModelVO->orbitCoordinateVO);
    } else if (type == GameModelEvent::FREQUENCY_FERRET_UPDATE) {
        auto update = as<FrequencyUpdateVO>(vo);
        // Other bands are dropped. A value of 0.5 in this band reaches the torus as 3.
        if (update && update->frequencyFerretVO &&
            update->frequencyFerretVO->name == FrequencyBand::ULTRA_HIGH)
            elements->halfToneTorus()->processFrequency(update->frequencyFerretVO->value * ULTRA_HIGH_GAIN);
    } else if (type == GameModelEvent::NOTE_ACTION_MODEL_UPDATE) {
        auto update = as<NoteActionUpdateVO>(vo);
        if (!update || !update->noteActionVO) return;
        const NoteActionVO& action = *update->noteActionVO;
        // The content table decides what a note type does, so a type is given another of these
        // effects there; a new kind of effect also needs a case here.
        switch (QuorvaleContent::effectOf(action.noteType)) {
            case QuorvaleContent::Effect::RevealFlower:
                elements->gardenManager()->showNextFlower();
                break;
            case QuorvaleContent::Effect::Grow:
                elements->gardenManager()->grow(action.flowerBendAmount, action.flowerTweenTime);
                break;
            // Weather includes the growth of the Grow case, with the same bend and tween time, and
            // then animates the environment from the whole action.
            case QuorvaleContent::Effect::Weather:
                elements->gardenManager()->grow(action.flowerBendAmount, action.flowerTweenTime);
                elements->environmentManger()->animateEnvironment(action);
                break;
            case QuorvaleContent::Effect::None:
                break;
        }
    } else if (type == GameModelEvent::INVADER_MODEL_UPDATE) {
        auto update = as<InvaderModelUpdateVO>(vo);
        if (!update || !update->invaderModelVO) return;
        const auto& invaders = *update->invaderModelVO;
        if (invaders.type == InvaderModelEvent::NEW_INVADER) {
            // New invaders are handed over as a whole list, whereas a successful one is removed
            // through the first element alone. The emptiness test guards that [0].
            elements->invaders()->createInvaders(invaders.invaderVect);
        } else if (invaders.type == InvaderModelEvent::INVADER_SUCCEEDS && !invaders.invaderVect.empty()) {
            elements->invaders()->removeInvaders(invaders.invaderVect[0]);
        }
    } else if (type == GameModelEvent::QUEUE_TUTORIAL) {
        // Kept because the view's later TUTORIAL_START is answered with this mode. A payload of
        // another class leaves the previous mode, and the tutorial is queued all the same.
        if (auto tutorial = as<TutorialModeVO>(vo)) _tutorialMode = tutorial->mode;
        view->queueTutorial();
    } else if (type == GameModelEvent::TUTORIAL_COMPLETE) {
        view->completeTutorial();
    } else if (type == GameModelEvent::TORUS_UPDATE) {
        if (auto action = as<ScoreNoteActionVO>(vo)) elements->halfToneTorus()->setMode(action->mode);
    } else if (type == GameModelEvent::COLOR_UPDATE) {
        if (auto action = as<ScoreNoteActionVO>(vo)) elements->colorInverter()->changeMode(action->mode);
    } else if (type == GameModelEvent::GAME_COMPLETE) {
        // A game that completes without GAME_START has no snapshot to subtract, so it writes no
        // report.
        if (_started) {
            // One line the scripted runs read: play must send the GPU nothing, or a frame stalls.
            const GpuCounts now = gpuCounts();
            platform::RunReport() << "GPU work after Start!: level " << model->level() << " uploads "
                                  << now.uploads - _gpuAtStart.uploads << " compiles "
                                  << now.compiles - _gpuAtStart.compiles << " targets "
                                  << now.targets - _gpuAtStart.targets;
            // And where the music is: it plays on from every tutorial step, so it ends with the clock.
            auto at = [](const platform::SoundChannelPtr& channel) {
                // Rounded to whole milliseconds, 1234.6 giving 1235; -1 marks a channel that does
                // not exist, which 0 could not tell from one at its beginning.
                return channel ? static_cast<long>(std::lround(channel->position())) : -1L;
            };
            platform::RunReport() << "Music at the end: level " << model->level() << " backing "
                                  << at(model->backingChannel()) << " ms melody "
                                  << at(model->melodyChannel()) << " ms";
        }
        view->disposeFlowers();
        // Stays the last step, because it empties the registry this handler is listed in. The
        // local copies, not the members, carry the view and model through it.
        close(view, model);
    }
    // "metronomeUpdate", "eyeUpdate" and the root's own payloads show nothing here.
}

void GameController::onViewUpdate(platform::Event& event) {
    // The view is heard even when init() was given no game model: then nothing answers.
    auto vo = event.dataAs<OrvaneVO>();
    if (!vo || !_model) return;
    // The copy keeps the model alive for the whole call, even if an answer completes the game and
    // closes the scene.
    auto model = _model;
    const std::string& type = vo->type;
    if (type == GameViewEvent::ALPHA_KEY_PRESSED) {
        auto key = as<KeyPressedVO>(vo);
        // A key press becomes a list of one letter, so keys and on-screen buttons share one check.
        // An event with no letter is ignored.
        if (key && key->letterPressed) model->validateKeyboardAlpha({*key->letterPressed});
    } else if (type == GameViewEvent::SPACE_BAR_PRESSED) {
        model->validateKeyboardSpaceBar();
    } else if (type == GameViewEvent::KEYBOARD_BUTTON_PRESSED) {
        auto button = as<KeyboardButtonPressedVO>(vo);
        if (!button) return;
        // The centre button counts as the space bar; other positions offer all their letters as
        // one answer.
        if (button->position == KeyboardButtonPosition::CENTER)
            model->validateKeyboardSpaceBar();
        else
            model->validateKeyboardAlpha(button->buttonLetters);
    } else if (type == GameViewEvent::TUTORIAL_START) {
        // The view goes first, using the mode stored when the tutorial was queued; only then is
        // the model told.
        _view->tutorialStart(_tutorialMode);
        model->tutorialStart();
    }
}

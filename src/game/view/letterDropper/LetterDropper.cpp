#include "game/view/letterDropper/LetterDropper.h"

#include <algorithm>
#include <set>
#include <string>

#include "assets/Assets.h"
#include "assets/QuorvaleContent.h"
#include "framework/core/OrvaneVO.h"
#include "framework/utils/AppUtils.h"
#include "framework/utils/AudioUtils.h"
#include "framework/utils/ImageUtils.h"
#include "framework/utils/StringUtils.h"
#include "game/model/levelData/NoteType.h"
#include "game/model/levelData/TutorialData.h"
#include "game/model/noteDropModel/NoteDropConsts.h"
#include "game/view/GameViewEvent.h"
#include "platform/render/GpuPrewarm.h"

namespace {

constexpr double TOKEN_LAYER_TOP = -50;
// Stands in for the seed token's width when its picture is missing.
constexpr int FALLBACK_LETTER_WIDTH = 66;

int seedTokenWidth() {
    auto texture = Assets::MANAGER.getTexture(QuorvaleContent::tokenPicture(NoteType::SEED));
    return texture ? static_cast<int>(texture->width()) : FALLBACK_LETTER_WIDTH;
}

}  // namespace

LetterDropper::LetterDropper()
    : _letterWidth(seedTokenWidth()), _targetPoint{0, static_cast<double>(ImageUtils::centerStageY())} {
    const int lane = _letterWidth + LANE_PADDING;
    _guideLayer = platform::make<platform::Sprite>();
    _guideLayer->setAlpha(0.75);
    for (int i = 0; i < 3; ++i) {
        auto guide = platform::make<LetterGuide>(_letterWidth);
        guide->setX(i * lane);
        guide->setAlpha(0);
        _guideLayer->addChild(guide);
        _guides.push_back(guide);
    }
    addChild(_guideLayer);

    _tokenLayer = platform::make<platform::Sprite>();
    _tokenLayer->setPosition(_letterWidth + LANE_PADDING + 1, TOKEN_LAYER_TOP);
    addChild(_tokenLayer);
}

void LetterDropper::onMade() {
    resume();
}

void LetterDropper::resume() {
    if (running() || isDisposed()) return;
    // Subscribed on this dropper itself through its own registry, which its disposal empties.
    _eventManager->addEventListener(this, platform::EventType::ENTER_FRAME, [this](platform::Event& e) {
        if (auto* frame = dynamic_cast<platform::EnterFrameEvent*>(&e)) onEnterFrame(frame->passedTime());
    });
}

void LetterDropper::queueTutorial() {
    _tutorialArmed = true;
}

void LetterDropper::addNote(const NoteDropVOPtr& noteDropVO) {
    if (!noteDropVO || entryOf(noteDropVO.get())) return;
    auto letter = platform::make<Letter>(*noteDropVO);
    const int sideOffset = _letterWidth + LANE_PADDING;

    int lane = CENTER_LANE;
    if (_tokenLayer->numChildren() > 0 &&
        _tokenLayer->getChildAt(_tokenLayer->numChildren() - 1)->y() <= letter->height()) {
        // Still within one token of the top: it would overlap, so take the next side lane.
        lane = _sideLaneIndex == 0 ? LEFT_LANE : RIGHT_LANE;
        _sideLaneIndex = 1 - _sideLaneIndex;
    }
    letter->startX = lane == LEFT_LANE ? -sideOffset : (lane == RIGHT_LANE ? sideOffset : 0);
    letter->setPosition(letter->startX, 0);

    _registry.push_back({letter, noteDropVO, lane});
    _lanesInUse.push_back(lane);
    updateGuides();
    _tokenLayer->addChild(letter);
}

void LetterDropper::onEnterFrame(double frameTime) {
    auto keep = sharedFromThis();
    const double passedTime = _clockAdvance ? _clockAdvance(frameTime) : frameTime;
    const double distance = _targetPoint.y - _tokenLayer->y();
    const std::vector<platform::DisplayObjectPtr> tokens = _tokenLayer->children();
    for (const auto& child : tokens) {
        auto* letter = dynamic_cast<Letter*>(child.get());
        auto found = std::find_if(_registry.begin(), _registry.end(),
                                  [letter](const Entry& e) { return letter && e.letter.get() == letter; });
        if (found == _registry.end()) continue;
        Entry* entry = &*found;
        const NoteDropVOPtr note = entry->note;
        if (entry->fallTime < 0) entry->fallTime = fallTimeOf(*note);
        if (letter->y() < distance) {
            // A note without a positive target time lands at once.
            const double step = entry->fallTime > 0 ? passedTime * distance / entry->fallTime : distance;
            letter->setY(letter->y() + step);
            continue;
        }
        letter->playHoldSequence();
        if (_tutorialArmed && note->isTutorialNote) {
            _eventManager->removeEventListener(this, platform::EventType::ENTER_FRAME);
            _tutorialArmed = false;
            dispatchEventWith(GameViewEvent::UPDATE, true,
                              std::make_shared<OrvaneVO>(GameViewEvent::TUTORIAL_START));
            // From now on the letter is judged by its window like any other.
            note->isTutorialNote = false;
            if (isDisposed()) return;
        }
    }
}

double LetterDropper::fallTimeOf(const NoteDropVO& note) {
    if (note.targetTime <= 0) return 0;
    // The model ages a note by one eighth note on every tick and judges it
    // exactly on time through the eighth in which its age equals its target;
    // that is also where its sound starts. The token lands in the middle of
    // that eighth. By a token's first frame the tick that announced its note
    // has run, and has aged it already unless it was the pre-roll's first
    // tick: what is left is the target less that age, plus half an eighth.
    const double eighth = note.bpm > 0 ? AudioUtils::convertEighthNoteToSeconds(note.bpm, 1)
                                       : note.targetTime / NoteDropConsts::TARGET_TIME_NUM_BEATS;
    return std::max(0.0, note.targetTime - note.passedTime + eighth / 2);
}

void LetterDropper::removeNote(const NoteDropVOPtr& noteDropVO) {
    const Entry* entry = noteDropVO ? entryOf(noteDropVO.get()) : nullptr;
    if (!entry) return;
    const LetterPtr letter = entry->letter;
    const int lane = entry->lane;
    std::weak_ptr<platform::DisplayObject> weakSelf = weakFromThis();
    Letter* raw = letter.get();
    auto releaseToken = [weakSelf, raw] {
        if (auto self = weakSelf.lock()) static_cast<LetterDropper*>(self.get())->release(raw);
    };
    if (noteDropVO->correctResponse) {
        const double accuracy = noteDropVO->responseTimeAccuracy();
        letter->playCorrectSequence(releaseToken, accuracy < LetterGuide::ON_TIME);
        _guides[lane]->showResponseTimeFeedback(accuracy);
    } else {
        letter->playIncorrectSequence(releaseToken);
    }
    // The lane frees up at once, while the ending still plays.
    auto it = std::find(_lanesInUse.begin(), _lanesInUse.end(), lane);
    if (it != _lanesInUse.end()) _lanesInUse.erase(it);
    updateGuides();
}

void LetterDropper::release(Letter* letter) {
    auto it = std::find_if(_registry.begin(), _registry.end(),
                           [&](const Entry& e) { return e.letter.get() == letter; });
    if (it == _registry.end()) return;
    const LetterPtr keep = it->letter;
    _registry.erase(it);
    _tokenLayer->removeChild(keep.get());
    keep->dispose();
}

void LetterDropper::updateGuides() {
    for (int lane = LEFT_LANE; lane <= RIGHT_LANE; ++lane) {
        if (std::find(_lanesInUse.begin(), _lanesInUse.end(), lane) != _lanesInUse.end()) {
            _guides[lane]->show();
        } else {
            _guides[lane]->hide();
        }
    }
}

const LetterDropper::Entry* LetterDropper::entryOf(const NoteDropVO* note) const {
    for (const auto& e : _registry)
        if (e.note.get() == note) return &e;
    return nullptr;
}

const LetterDropper::Entry* LetterDropper::entryOf(const Letter* letter) const {
    for (const auto& e : _registry)
        if (e.letter.get() == letter) return &e;
    return nullptr;
}

Letter* LetterDropper::tokenOf(const NoteDropVOPtr& noteDropVO) const {
    const Entry* e = noteDropVO ? entryOf(noteDropVO.get()) : nullptr;
    return e ? e->letter.get() : nullptr;
}

int LetterDropper::laneOf(const NoteDropVOPtr& noteDropVO) const {
    const Entry* e = noteDropVO ? entryOf(noteDropVO.get()) : nullptr;
    return e ? e->lane : -1;
}

int LetterDropper::uploadTextures() {
    if (AppUtils::isDesktop() && _readyLetters.empty()) {
        // Every letter a score step or a tutorial step can give.
        std::set<std::string> letters(StringUtils::KEYBOARD_LETTERS_INSTRUMENT_MAPPED.begin(),
                                      StringUtils::KEYBOARD_LETTERS_INSTRUMENT_MAPPED.end());
        letters.insert(TutorialData::TUTORIAL_STRINGS.begin(), TutorialData::TUTORIAL_STRINGS.end());
        for (const std::string& letter : letters) {
            auto label = platform::make<platform::Label>(letter, Letter::LETTER_STYLE);
            label->setOnSharedPage(true);  // as the tokens' own, so that they share the pictures
            _readyLetters.push_back(label);
        }
    }
    int sent = platform::uploadTextures(*this);
    for (const auto& label : _readyLetters) sent += platform::uploadTextures(*label);
    return sent;
}

void LetterDropper::dispose() {
    if (isDisposed()) return;
    for (const auto& label : _readyLetters) label->dispose();
    _readyLetters.clear();
    _eventManager->removeAllListeners();
    platform::Sprite::dispose();
    _registry.clear();
}

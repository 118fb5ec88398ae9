/*
 * Turns bird steps into queued invaders and ages them on the stage's frame events until they
 * expire. newNote picks a random flower, predicts where its orbit will take it, queues the bird
 * and then announces it. The flowers and their coordinates arrive through separate setters and are
 * paired by index, so both lists must keep the same order.
 */
#include "game/model/invaderModel/InvaderModel.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "framework/utils/AudioUtils.h"
#include "framework/utils/ImageUtils.h"
#include "game/model/invaderModel/InvaderModelVO.h"
#include "game/model/levelData/NoteType.h"
#include "game/model/noteDropModel/NoteDropConsts.h"
#include "platform/app/Random.h"
#include "platform/events/Event.h"

InvaderModel::InvaderModel(int bpm, std::weak_ptr<platform::EventDispatcher> stage) : _bpm(bpm) {
    if (auto s = stage.lock()) {
        // The subscription belongs to our own event manager, which drops it
        // when we close or go.
        _eventManager->addEventListener(
            s.get(), platform::EventType::ENTER_FRAME, [this](platform::Event& e) { onEnterFrame(e); },
            platform::ListenerKey{this, "InvaderModel.onEnterFrame"});
    }
}

void InvaderModel::newNote(const ScoreNoteVOPtr& scoreNoteVO) {
    // Holds the model alive until the method returns, since a listener reached by dispatchUpdate
    // may drop the last other reference.
    auto keepAlive = weak_from_this().lock();
    double T = AudioUtils::convertEighthNoteToSeconds(_bpm, NoteDropConsts::TARGET_TIME_NUM_BEATS);
    double window = AudioUtils::convertEighthNoteToSeconds(_bpm, NoteDropConsts::ACTIVE_WINDOW_NUM_BEATS);
    auto vo = std::make_shared<InvaderModelVO>(InvaderModelEvent::NEW_INVADER);
    if (scoreNoteVO && scoreNoteVO->noteType == NoteType::BIRD) {
        // The two lists are set separately and may differ in length; the shorter one bounds the
        // index for both.
        std::size_t count = std::min(_activeFlowerCoordinates.size(), _activeFlowers.size());
        if (count == 0) {
            // Coordinates come with the garden's first frame; a bird read before
            // then has nothing to fly at.
            std::cerr << "Invader on step " << scoreNoteVO->targetBeat
                      << " dropped: no flower to target yet\n";
        } else {
            auto bird = std::make_shared<BirdVO>(T, window);
            // Truncation gives each flower an equal share: with 3 flowers, 0.5 becomes index 1.
            // The min keeps a draw of 1.0 at index 2.
            auto i = std::min(static_cast<std::size_t>(platform::randomNumber() * static_cast<double>(count)),
                              count - 1);
            const FlowerVOPtr& flower = _activeFlowers[i];
            const OrbitCoordinateVO& coordinate = _activeFlowerCoordinates[i];

            // Walk the flower along its orbit, frame by frame, to where it will
            // stand when the bird arrives.
            double cx = ImageUtils::centerStageX();
            double cy = ImageUtils::centerStageY();
            // Whole frames only: a T of 0.06 s is 3.6 frames, cut to 3, so the loop ends with the
            // place at step + 2/60.
            int frames = static_cast<int>(T / SEC_PER_FRAME);
            double s = coordinate.step;
            double px = 0;
            double py = 0;
            for (int k = 0; k < frames; ++k) {
                px = std::cos(s * flower->speedMultiplier) * flower->orbitWidth / 2.0 + cx;
                py = std::sin(s * flower->speedMultiplier) * flower->orbitHeight / 2.0 + cy;
                s += SEC_PER_FRAME;
            }

            bird->scoreNoteVO = scoreNoteVO;
            bird->bpm = _bpm;
            bird->targetFlowerVO = flower;
            // Both coordinates are zero or negative, so the bird starts above and left of the
            // stage's origin: width 800 and a draw of 0.25 give -200.
            bird->startX = static_cast<int>(-ImageUtils::appWidth() * platform::randomNumber());
            bird->startY = static_cast<int>(-ImageUtils::appHeight() * platform::randomNumber());
            bird->targetX = static_cast<int>(px);
            bird->targetY = static_cast<int>(py);
            vo->invaderVect.push_back(bird);
            _queue.push_back(bird);
        }
    }
    // Sent for every step, with an empty list when no bird was made, and after queueing, so
    // listeners already find the bird in the queue.
    dispatchUpdate(vo);
}

void InvaderModel::removeActiveInvaderVO() {
    if (!_queue.empty()) _queue.pop_front();
}

void InvaderModel::onEnterFrame(platform::Event& event) {
    auto* frame = dynamic_cast<platform::EnterFrameEvent*>(&event);
    if (frame == nullptr || _queue.empty()) return;
    auto keepAlive = weak_from_this().lock();
    // Walk a copy: a listener of the expiry report may answer or remove
    // invaders. Every invader still queued gains exactly this frame's time.
    std::vector<InvaderVOPtr> walk(_queue.begin(), _queue.end());
    for (const InvaderVOPtr& invader : walk) {
        // A listener called for an earlier invader may have removed this one; it then neither ages
        // nor expires.
        if (std::find(_queue.begin(), _queue.end(), invader) == _queue.end()) continue;
        invader->passedTime += frame->passedTime();
        if (!invader->expired()) continue;
        auto pos = std::find(_queue.begin(), _queue.end(), invader);
        // Erased before the report, so listeners see a queue without the expired invader.
        _queue.erase(pos);
        auto vo = std::make_shared<InvaderModelVO>(InvaderModelEvent::INVADER_SUCCEEDS);
        vo->invaderVect.push_back(invader);
        dispatchUpdate(vo);
    }
}

#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "framework/core/OrvaneModel.h"
#include "game/model/gardenModel/FlowerVO.h"
#include "game/model/gardenModel/OrbitCoordinateVO.h"
#include "game/model/invaderModel/InvaderVO.h"
#include "game/model/vo/ScoreNoteVO.h"

namespace platform {
class Event;
}

// The queue of one level's invader notes, oldest first. Invaders age with the
// frame clock from the model's construction until close, so they keep flying
// while a tutorial holds the beat clock.
class InvaderModel : public OrvaneModel {
public:
    static constexpr int FPS = 60;
    static constexpr double SEC_PER_FRAME = 1.0 / FPS;

    // `stage` sends the display framework's frame events.
    InvaderModel(int bpm, std::weak_ptr<platform::EventDispatcher> stage);

    void init() override {}

    // A "bird" step makes one bird; a "bee" step makes nothing. Either way
    // "newInvader" goes out with what was made.
    void newNote(const ScoreNoteVOPtr& scoreNoteVO);
    void removeActiveInvaderVO();

    bool active() const { return !_queue.empty(); }
    // The oldest invader, or null when none is pending.
    InvaderVOPtr activeInvaderVO() const { return _queue.empty() ? nullptr : _queue.front(); }
    const std::deque<InvaderVOPtr>& queue() const { return _queue; }

    void activeFlowers(const std::vector<FlowerVOPtr>& flowers) { _activeFlowers = flowers; }
    void activeFlowerCoordinates(const std::vector<OrbitCoordinateVO>& coordinates) {
        _activeFlowerCoordinates = coordinates;
    }

private:
    void onEnterFrame(platform::Event& event);

    int _bpm;
    std::deque<InvaderVOPtr> _queue;
    std::vector<FlowerVOPtr> _activeFlowers;
    std::vector<OrbitCoordinateVO> _activeFlowerCoordinates;
};

#pragma once

#include <memory>

#include "framework/core/OrvaneModel.h"
#include "game/model/vo/MetronomeVO.h"

namespace platform {
class Event;
}

// The beat clock: turns the stage's frame time into eighth-note ticks at the
// level's tempo, counting from -10 (a count-in of ten eighth notes during which
// the first steps of the score are read and their letters start to fall).
// Each tick is a bubbling "update" carrying a new MetronomeVO.
class Metronome : public OrvaneModel {
public:
    // `stage` sends the frame events (a platform::Stage, or anything that sends
    // platform::EnterFrameEvent "enterFrame"); left empty, the clock uses the
    // runtime's stage when it starts.
    explicit Metronome(double bpm, std::weak_ptr<platform::EventDispatcher> stage = {});

    void init() override {}
    void start();
    void pause();
    void resume();
    void close() override;

    double bpm() const { return _bpm; }
    // The count of the next tick to be sent.
    int beatCount() const { return _beatCount; }
    double timePassed() const { return _timePassed; }
    bool running() const;

private:
    void subscribe();
    void onEnterFrame(platform::Event& event);

    double _bpm;
    int _beatCount = -10;
    int _beatPreRoll = 10;
    double _timePassed;
    bool _closed = false;
    std::weak_ptr<platform::EventDispatcher> _stage;
};

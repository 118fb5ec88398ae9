#pragma once

#include <functional>
#include <memory>
#include <optional>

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
    // platform::EnterFrameEvent "enterFrame"); with none, the clock never ticks.
    Metronome(double bpm, std::weak_ptr<platform::EventDispatcher> stage);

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

    // Where the music is, in the clock's own time, or nothing while none plays that the clock
    // should follow. While it gives a time the clock is pulled toward it (never backwards, never
    // in a jump), so that a stalled frame does not leave the ticks behind the music for good.
    using MusicTime = std::function<std::optional<double>()>;
    void followMusic(MusicTime musicTime) { _musicTime = std::move(musicTime); }
    // How far the clock moved on the last frame it ran: what whatever keeps in step with the
    // ticks (the falling letters) moves by, rather than the frame's own time.
    double lastAdvance() const { return _lastAdvance; }

    // Closer than this to the music, the clock keeps to frame time: under the fixed step the two
    // differ by rounding to samples, and the ticks must fall on the same frames at every run.
    static constexpr double kFollowTolerance = 0.001;
    // The time constant of the pull: a second's stall is made up in about a third of a second,
    // a late device buffer in a few frames, and the letters move by a few milliseconds a frame
    // more or less while it lasts.
    static constexpr double kFollowTimeConstant = 0.06;
    static constexpr double kFollowMaxStep = 1.0 / 60;

private:
    void subscribe();
    void onEnterFrame(platform::Event& event);

    double _bpm;
    int _beatCount = -10;
    int _beatPreRoll = 10;
    double _timePassed;
    bool _closed = false;
    std::weak_ptr<platform::EventDispatcher> _stage;
    MusicTime _musicTime;
    double _lastAdvance = 0;
};

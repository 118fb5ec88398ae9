#include "game/model/metronome/Metronome.h"

#include <algorithm>
#include <cmath>

#include "framework/utils/AudioUtils.h"
#include "game/model/metronome/MetronomeEvent.h"
#include "platform/events/Event.h"

Metronome::Metronome(double bpm, std::weak_ptr<platform::EventDispatcher> stage)
    : _bpm(bpm), _timePassed(-AudioUtils::convertEighthNoteToSeconds(bpm, 10)), _stage(std::move(stage)) {}

void Metronome::start() {
    subscribe();
}

void Metronome::pause() {
    _eventManager->removeAllListeners();
}

void Metronome::resume() {
    subscribe();
}

void Metronome::close() {
    _closed = true;
    OrvaneModel::close();
}

bool Metronome::running() const {
    auto stage = _stage.lock();
    return stage && _eventManager->hasRecord(stage.get());
}

void Metronome::subscribe() {
    if (_closed) return;
    auto stage = _stage.lock();
    if (!stage) return;
    // The stage outlives the clock, so the handler holds the clock weakly; while
    // it runs it holds it strongly, since a tick's listener may close the level
    // and drop the last other reference to the clock.
    std::weak_ptr<platform::EventDispatcher> weak = weak_from_this();
    _eventManager->addEventListener(
        stage.get(), platform::EventType::ENTER_FRAME,
        [weak](platform::Event& event) {
            if (auto self = weak.lock()) static_cast<Metronome*>(self.get())->onEnterFrame(event);
        },
        platform::ListenerKey{this, "Metronome.onEnterFrame"});
}

void Metronome::onEnterFrame(platform::Event& event) {
    auto* frame = dynamic_cast<platform::EnterFrameEvent*>(&event);
    if (frame == nullptr) return;
    const double passed = frame->passedTime();
    double advance = passed;
    if (_musicTime) {
        if (std::optional<double> music = _musicTime()) {
            const double error = *music - (_timePassed + passed);
            if (std::fabs(error) > kFollowTolerance && passed > 0) {
                // A long frame pulls no harder than a short one: after a stall the letters
                // catch up over many frames instead of leaping.
                const double pull = 1 - std::exp(-std::min(passed, kFollowMaxStep) / kFollowTimeConstant);
                advance = std::max(0.0, passed + error * pull);
            }
        }
    }
    _lastAdvance = advance;
    _timePassed += advance;
    // Thresholds are measured from the start, not from the last tick, so uneven
    // frames never drift; a late clock catches up one tick per frame.
    if (_timePassed > 0 &&
        _timePassed > AudioUtils::convertEighthNoteToSeconds(_bpm, _beatCount + _beatPreRoll)) {
        auto vo = std::make_shared<MetronomeVO>(_beatCount, _bpm);
        ++_beatCount;
        dispatchEventWith(MetronomeEvent::UPDATE, true, vo);
    }
}

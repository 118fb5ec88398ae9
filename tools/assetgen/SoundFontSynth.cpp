#include "assetgen/SoundFontSynth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace assetgen {

namespace {

// fluidsynth chatters on stderr about sound-font details; only its errors matter to the build.
void quietFluidLogs() {
    // The log handlers belong to the whole process, so they are replaced once, even when several
    // renders start together.
    static std::once_flag once;
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
}

struct Happening {
    std::size_t frame;
    int order;  // releases before bends before presses on the same frame, so a repeated key retriggers
    int kind;   // 0 off, 1 bend, 2 on
    int channel;
    // The key for a press or release, the bend value for a bend.
    int a;
    // The velocity of a press; 0 and unread for the other kinds.
    int b;
};

struct SettingsDeleter {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};

// Rounds to the nearest frame, so 0.5 s is frame 22050; a negative time becomes 0 instead of
// wrapping round in the unsigned result.
std::size_t toFrame(double seconds) {
    return seconds <= 0 ? 0 : static_cast<std::size_t>(std::llround(seconds * kSampleRate));
}

}  // namespace

std::vector<float> SoundFontSynth::render(const SynthScore& score, std::size_t frames,
                                          const std::string& soundFont) {
    quietFluidLogs();
    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    fluid_settings_setnum(settings.get(), "synth.sample-rate", kSampleRate);
    fluid_settings_setnum(settings.get(), "synth.gain", 0.4);
    fluid_settings_setint(settings.get(), "synth.polyphony", 256);
    fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 1);
    fluid_settings_setint(settings.get(), "synth.threadsafe-api", 0);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    // FluidSynth shares loaded sample data between synthesizers through one cache; loading and
    // releasing a font from several threads at once trips over it ("Trying to free sample data
    // not found in cache"), so those two happen one thread at a time.
    static std::mutex fontLock;
    std::unique_lock fontGuard(fontLock);
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
    if (!synth) throw std::runtime_error("could not create the synthesizer");
    int font = fluid_synth_sfload(synth.get(), soundFont.c_str(), 1);
    if (font == FLUID_FAILED) throw std::runtime_error("could not load the sound font " + soundFont);
    fontGuard.unlock();
    fluid_synth_set_reverb_group_roomsize(synth.get(), -1, 0.55);
    fluid_synth_set_reverb_group_level(synth.get(), -1, 0.7);

    for (const SynthChannel& c : score.channels) {
        if (c.bank >= 0) fluid_synth_bank_select(synth.get(), c.channel, static_cast<unsigned>(c.bank));
        fluid_synth_program_change(synth.get(), c.channel, c.program);
        fluid_synth_cc(synth.get(), c.channel, 7, c.volume);
        fluid_synth_cc(synth.get(), c.channel, 10, c.pan);
        fluid_synth_cc(synth.get(), c.channel, 91, c.reverb);
        fluid_synth_cc(synth.get(), c.channel, 93, c.chorus);
    }

    // A key struck again while it is held is let go first: the synthesizer releases every voice
    // of a key at its note-off, so the earlier note's end would otherwise cut the new one short.
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // frames of each note, in score order
    std::map<std::pair<int, int>, std::vector<std::size_t>> byKey;
    spans.reserve(score.notes.size());
    for (std::size_t i = 0; i < score.notes.size(); ++i) {
        const SynthNote& n = score.notes[i];
        const std::size_t on = toFrame(n.time);
        spans.emplace_back(on, std::max(on + 1, toFrame(n.time + n.duration)));
        byKey[{n.channel, n.key}].push_back(i);
    }
    for (auto& [key, notes] : byKey) {
        std::stable_sort(notes.begin(), notes.end(),
                         [&](std::size_t a, std::size_t b) { return spans[a].first < spans[b].first; });
        for (std::size_t j = 0; j + 1 < notes.size(); ++j) {
            auto& [on, off] = spans[notes[j]];
            off = std::max(on + 1, std::min(off, spans[notes[j + 1]].first));
        }
    }
    std::vector<Happening> happenings;
    happenings.reserve(score.notes.size() * 2 + score.bends.size());
    for (std::size_t i = 0; i < score.notes.size(); ++i) {
        const SynthNote& n = score.notes[i];
        happenings.push_back({spans[i].first, 2, 2, n.channel, n.key, n.velocity});
        happenings.push_back({spans[i].second, 0, 0, n.channel, n.key, 0});
    }
    for (const SynthBend& b : score.bends)
        happenings.push_back({toFrame(b.time), 1, 1, b.channel, b.value, 0});
    std::stable_sort(happenings.begin(), happenings.end(), [](const Happening& x, const Happening& y) {
        return x.frame != y.frame ? x.frame < y.frame : x.order < y.order;
    });

    std::vector<float> out(frames * 2, 0.0f);
    std::size_t done = 0;
    auto renderTo = [&](std::size_t frame) {
        frame = std::min(frame, frames);
        while (done < frame) {
            int chunk = static_cast<int>(std::min<std::size_t>(frame - done, 4096));
            float* at = out.data() + done * 2;
            fluid_synth_write_float(synth.get(), chunk, at, 0, 2, at, 1, 2);
            done += static_cast<std::size_t>(chunk);
        }
    };
    for (const Happening& h : happenings) {
        renderTo(h.frame);
        switch (h.kind) {
            case 0:
                fluid_synth_noteoff(synth.get(), h.channel, h.a);
                break;
            case 1:
                fluid_synth_pitch_bend(synth.get(), h.channel, h.a);
                break;
            default:
                fluid_synth_noteon(synth.get(), h.channel, h.a, h.b);
                break;
        }
    }
    renderTo(frames);
    fontGuard.lock();
    synth.reset();
    return out;
}

}  // namespace assetgen

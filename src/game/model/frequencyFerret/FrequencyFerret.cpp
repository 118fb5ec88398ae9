/*
 * Measures the average level of chosen frequency bands on each native frame and reports those loud
 * enough. Watching a band appends it to a list, and its place in that list decides which channel's
 * block of the spectrum it reads. The frame handler fills one shared buffer, then averages each
 * band's bins from it. The name map mirrors the list's indexes and must change along with it.
 */
#include "game/model/frequencyFerret/FrequencyFerret.h"

#include <iostream>
#include <limits>
#include <stdexcept>

#include "platform/audio/SoundMixer.h"

// The mixer fills the buffer and analyse finds channel b at b * NUM_BINS, so both must agree on
// the block size.
static_assert(FrequencyFerret::NUM_BINS == platform::SoundMixer::kSpectrumBins);

FrequencyFerret::FrequencyFerret(std::shared_ptr<platform::EventDispatcher> nativeStage) {
    // The subscription belongs to our own event manager, which drops it when we
    // close or go.
    _eventManager->addNativeEventListener(
        nativeStage.get(), platform::EventType::ENTER_FRAME, [this](platform::Event&) { analyse(); },
        platform::ListenerKey{this, "FrequencyFerret.analyse"});
}

FrequencyFerret::~FrequencyFerret() = default;

void FrequencyFerret::hearken(const FrequencyRange::Edges& frequencyRange, double threshold,
                              const std::string& name) {
    // Edges become bin numbers by whole division: 160 to 400 Hz gives 1 and 4, read as bins 1, 2
    // and 3. Since the upper bin is excluded, hi may equal NUM_BINS, as it does for 22050 / 86 =
    // 256.
    int lo = frequencyRange[0] / BIN_WIDTH;
    int hi = frequencyRange[1] / BIN_WIDTH;
    if (frequencyRange[0] < 0 || hi > NUM_BINS) {
        std::cerr << "Band '" << name << "' (" << frequencyRange[0] << " to " << frequencyRange[1]
                  << " Hz) lies beyond the spectrum's " << NUM_BINS << " bins; not watched\n";
        return;
    }
    if (lo > hi) lo = hi;
    if (_bands.size() >= static_cast<std::size_t>(NUM_CHANNELS)) {
        std::cerr << "Band '" << name << "' not watched: the spectrum has " << NUM_CHANNELS
                  << " channels and each already carries a band\n";
        return;
    }
    _bands.push_back({frequencyRange, threshold, name});
    _bandsByName[name] = _bands.size() - 1;
}

void FrequencyFerret::ignore(const std::string& name) {
    auto it = _bandsByName.find(name);
    if (it == _bandsByName.end()) throw std::invalid_argument("Name not found");
    // Later bands move down one index, and with it to the previous channel's block, so the map is
    // rebuilt from the list.
    _bands.erase(_bands.begin() + static_cast<std::ptrdiff_t>(it->second));
    _bandsByName.clear();
    for (std::size_t i = 0; i < _bands.size(); ++i) _bandsByName[_bands[i].name] = i;
}

// Ends the per-frame analysis but keeps the bands; a direct call to analyse still works.
void FrequencyFerret::close() {
    _eventManager->removeAllListeners();
}

void FrequencyFerret::analyse() {
    if (_bands.empty()) return;
    if (_spectrumSource) {
        _spectrumSource(Spectrum(_spectrum));
    } else {
        platform::SoundMixer::main().computeSpectrum(Spectrum(_spectrum));
    }
    // A listener may release the last other reference to us.
    auto keepAlive = weak_from_this().lock();
    // Indexed, not iterated: a listener may ignore bands while we report.
    for (std::size_t b = 0; b < _bands.size(); ++b) {
        int lo = _bands[b].edges[0] / BIN_WIDTH;
        int hi = _bands[b].edges[1] / BIN_WIDTH;
        double threshold = _bands[b].threshold;
        const float* channel = _spectrum.data() + b * NUM_BINS;
        double sum = 0;
        int count = 0;
        for (int i = lo; i < hi; ++i) {
            sum += channel[i];
            ++count;
        }
        // A band whose edges fall in the same bin, such as 100 to 150 Hz, has nothing to average.
        // NaN fails the comparison below, so such a band is never reported.
        double average = count > 0 ? sum / count : std::numeric_limits<double>::quiet_NaN();
        if (_traceOutput)
            std::cerr << "Name: '" << _bands[b].name << "'"
                      << " -- Value: " << average << "\n";
        if (average >= threshold) {
            // The report is overwritten by the next band, so a listener that needs the values
            // later must copy them.
            _report->name = _bands[b].name;
            _report->value = average;
            dispatchEventWith(FrequencyFerretEvent::UPDATE, true, _report);
        }
    }
}

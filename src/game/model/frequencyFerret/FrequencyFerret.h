#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/events/EventManager.h"
#include "game/model/frequencyFerret/FrequencyFerretVO.h"
#include "game/model/frequencyFerret/FrequencyRange.h"
#include "platform/events/EventDispatcher.h"

// Listens to whatever sound is playing and reports, every native frame, each
// watched band whose average level reaches its threshold, as a bubbling
// "update" carrying one reused FrequencyFerretVO.
//
// The spectrum holds one block of bins per channel; the first watched band
// reads the left channel, the second the right, so two bands at most.
class FrequencyFerret : public platform::EventDispatcher {
public:
    static constexpr int BANDWIDTH = 22050;
    static constexpr int NUM_BINS = 256;
    static constexpr int NUM_CHANNELS = 2;
    static constexpr int BIN_WIDTH = BANDWIDTH / NUM_BINS;  // 86 Hz
    using Spectrum = std::span<float, NUM_CHANNELS * NUM_BINS>;
    using SpectrumSource = std::function<void(Spectrum)>;

    // `nativeStage` sends the runtime's native frame events.
    explicit FrequencyFerret(std::shared_ptr<platform::EventDispatcher> nativeStage);
    ~FrequencyFerret() override;

    // Refused, with a log line, when the band lies beyond the spectrum's bins or
    // every channel is already watched.
    void hearken(const FrequencyRange::Edges& frequencyRange, double threshold, const std::string& name);
    // Throws std::invalid_argument("Name not found") for a name not watched.
    void ignore(const std::string& name);
    void close();
    void traceOutput(bool on) { _traceOutput = on; }

    // Test hook: where the spectrum comes from (the main mixer by default).
    void setSpectrumSource(SpectrumSource source) { _spectrumSource = std::move(source); }
    std::size_t numBands() const { return _bands.size(); }

    // Reads the spectrum once and reports the bands over their thresholds.
    void analyse();

private:
    struct Band {
        FrequencyRange::Edges edges;
        double threshold;
        std::string name;
    };

    std::unique_ptr<EventManager> _eventManager = std::make_unique<EventManager>();
    std::array<float, NUM_CHANNELS * NUM_BINS> _spectrum{};
    std::vector<Band> _bands;
    std::map<std::string, std::size_t> _bandsByName;
    std::shared_ptr<FrequencyFerretVO> _report = std::make_shared<FrequencyFerretVO>();
    SpectrumSource _spectrumSource;
    bool _traceOutput = false;
};

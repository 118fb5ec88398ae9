/*
 * Checks how a band watcher turns a spectrum into named reports, one native frame at a time. The
 * fixture lends the watcher a 512-value spectrum that a test fills by hand, fires an enter-frame
 * event and collects the "update" events that follow. Values 0 to 255 are the left channel and 256
 * to 511 the right. The first registered band reads the left channel and the second the right, so
 * the order of registration decides what a test may expect.
 */
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "game/model/frequencyFerret/FrequencyFerret.h"

namespace {

// Both callbacks capture this, so the fixture must stay where it was built; a copy would still
// feed and fill the old object.
struct Ferret {
    std::shared_ptr<platform::NativeEventDispatcher> native =
        std::make_shared<platform::NativeEventDispatcher>();
    std::shared_ptr<FrequencyFerret> ferret = std::make_shared<FrequencyFerret>(native);
    std::array<float, 512> spectrum{};
    // Name and value are copied on arrival because the reports share one object, which a later
    // report overwrites.
    std::vector<std::pair<std::string, double>> reports;
    std::vector<const FrequencyFerretVO*> carriers;

    Ferret() {
        ferret->setSpectrumSource([this](FrequencyFerret::Spectrum out) {
            std::copy(spectrum.begin(), spectrum.end(), out.begin());
        });
        ferret->addEventListener("update", [this](platform::Event& e) {
            auto vo = e.dataAs<FrequencyFerretVO>();
            reports.emplace_back(vo->name, vo->value);
            carriers.push_back(vo.get());
        });
    }
    void frame() {
        platform::EnterFrameEvent e(1.0 / 60);
        native->invokeListeners(e);
    }
    void gameBands() {
        ferret->hearken(FrequencyRange::LOW, 0.65, "low");
        ferret->hearken(FrequencyRange::ULTRA_HIGH, 0.05, "ultraHigh");
    }
};

TEST(FrequencyFerret, SilenceReportsNothing) {
    Ferret f;
    f.gameBands();
    for (int i = 0; i < 3; ++i) f.frame();
    EXPECT_TRUE(f.reports.empty());
}

TEST(FrequencyFerret, LowReadsLeftBinZeroAndUltraHighTheRightChannelsTopBins) {
    Ferret f;
    f.gameBands();
    f.spectrum[0] = 0.7f;
    // Loud right-channel bins outside 139..255 and left-channel treble count for nothing.
    f.spectrum[256 + 138] = 1;
    f.spectrum[200] = 1;
    f.frame();
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(f.reports[0].first, "low");
    EXPECT_NEAR(f.reports[0].second, 0.7, 1e-6);

    // 117 bins averaged: 117 x 0.05 in total just reaches the threshold.
    f.reports.clear();
    // Bin 138 still holds 1 from above: if it were counted, the average would be (117 x 0.05 + 1)
    // / 118, about 0.058, and the check on the value would fail.
    for (int b = 139; b < 256; ++b) f.spectrum[256 + b] = 0.05f;
    // Now under the 0.65 threshold, so "low" drops out and "ultraHigh" is the one report left.
    f.spectrum[0] = 0.6f;
    f.frame();
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(f.reports[0].first, "ultraHigh");
    EXPECT_NEAR(f.reports[0].second, 0.05, 1e-6);
}

TEST(FrequencyFerret, BothBandsInOneFrameShareOneReportObject) {
    Ferret f;
    f.gameBands();
    f.spectrum[0] = 1;
    for (int b = 139; b < 256; ++b) f.spectrum[256 + b] = 0.5f;
    f.frame();
    f.frame();
    ASSERT_EQ(f.reports.size(), 4u);
    EXPECT_EQ(f.reports[0].first, "low");
    EXPECT_EQ(f.reports[1].first, "ultraHigh");
    for (auto* c : f.carriers) EXPECT_EQ(c, f.carriers[0]);
    // This carrier brought "low" first, but it now shows the last name written to it.
    EXPECT_EQ(f.carriers[0]->name, "ultraHigh");
}

TEST(FrequencyFerret, IgnoreShiftsTheChannelsAndUnknownNamesThrow) {
    Ferret f;
    f.gameBands();
    f.ferret->ignore("low");
    // "ultraHigh" is now the first band and reads the left channel.
    for (int b = 139; b < 256; ++b) f.spectrum[b] = 0.1f;
    f.frame();
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(f.reports[0].first, "ultraHigh");
    // Caught by hand because the message is checked as well as the type.
    try {
        f.ferret->ignore("low");
        FAIL() << "a second ignore must throw";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Name not found");
    }
    EXPECT_EQ(f.ferret->numBands(), 1u);
}

TEST(FrequencyFerret, BandsThatCannotBeReadAreRefusedOrNeverReport) {
    Ferret f;
    // With full bins and the zero thresholds below, a band that took even one value would report.
    f.spectrum.fill(1);
    // 20 to 80 Hz falls into bin 0 alone: no value is taken, so it never reports.
    f.ferret->hearken({20, 80}, 0.0, "narrow");
    // Beyond the last bin: refused instead of read past the spectrum.
    f.ferret->hearken({12000, 30000}, 0.0, "beyond");
    f.ferret->hearken({-100, 100}, 0.0, "negative");
    // "narrow" is counted although it stays silent: it holds the left channel, which leaves the
    // right one for "full".
    EXPECT_EQ(f.ferret->numBands(), 1u);
    f.ferret->hearken(FrequencyRange::FULL_BANDWIDTH, 0.5, "full");
    // Both channels carry a band: a third has nothing to read.
    f.ferret->hearken(FrequencyRange::MID, 0.5, "third");
    EXPECT_EQ(f.ferret->numBands(), 2u);
    f.frame();
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(f.reports[0].first, "full");
    EXPECT_THROW(f.ferret->ignore("beyond"), std::invalid_argument);
}

TEST(FrequencyFerret, CloseEndsTheWatch) {
    Ferret f;
    f.gameBands();
    f.spectrum[0] = 1;
    f.ferret->close();
    // Bin 0 is over the threshold and the native dispatcher still fires, so the silence comes from
    // close.
    f.frame();
    EXPECT_TRUE(f.reports.empty());
}

}  // namespace

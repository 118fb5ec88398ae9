/*
 * Checks finished sounds, the synthesis behind them and the runner of the generation steps.
 * Several tests decode the OGG files under assets() or read the authored JSON under data(), so the
 * assets must be built before they run; the seam check makes its own signal instead. Sample
 * buffers are interleaved stereo: frame i holds its left sample at 2 * i and its right at 2 * i +
 * 1, which is why sizes and offsets here are doubled. The last three tests cover failure: what
 * still runs, what is reported and what must not be written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "assetgen/Arrangement.h"
#include "assetgen/AudioMeasure.h"
#include "assetgen/GenerationStep.h"
#include "assetgen/OggReader.h"
#include "assetgen/OggWriter.h"
#include "assetgen/SoundFontSynth.h"
#include "assetgen/SoundSteps.h"
#include "assetgen/StandaloneSound.h"
#include "assets/QuorvaleContent.h"
#include "support/TestOutput.h"
#include "tools/ToolTestPaths.h"

namespace {

namespace fs = std::filesystem;

using tooltest::assets;
using tooltest::data;

// Binary mode keeps the bytes as stored on every platform. A file that cannot be opened yields an
// empty vector, so the comparison using it fails instead of throwing.
std::vector<unsigned char> bytesOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(Sounds, EveryCatalogueSoundIsPresentAudibleAndUnclipped) {
    for (const char* name : QuorvaleContent::SOUNDS) {
        assetgen::DecodedSound s =
            assetgen::OggReader::read(assets() / "sounds" / (std::string(name) + ".ogg"));
        EXPECT_EQ(s.rate, 44100) << name;
        EXPECT_EQ(s.channels, 2) << name;
        // activeRmsDb leaves out near-silent windows, so a long quiet tail does not pull a short
        // effect under the limit; a wholly silent file measures -200 and fails.
        EXPECT_GT(assetgen::AudioMeasure::activeRmsDb(s.samples), -30.0) << name;
        EXPECT_LT(assetgen::AudioMeasure::peak(s.samples), 1.0) << name;
    }
    // A copy left behind by an earlier build into the same directory fails this too.
    EXPECT_FALSE(fs::exists(assets() / "sounds" / "harmonics.ogg"));
}

TEST(Sounds, MenuLoopsJoinTheirEndToTheirStart) {
    for (const char* name : {"splash2", "levelSelector1"}) {
        assetgen::DecodedSound s =
            assetgen::OggReader::read(assets() / "sounds" / (std::string(name) + ".ogg"));
        // An assertion and not an expectation, because the code below takes windows of 4410 frames
        // from both ends and would run outside a shorter buffer.
        ASSERT_GT(s.frames(), 44100u) << name;
        // The loop is exactly its bars long.
        auto arrangement = assetgen::Arrangement::parse(
            assetgen::readJsonFile(data() / "arrangements" / (std::string(name) + ".json")));
        EXPECT_EQ(s.frames(), assetgen::StandaloneSound::frames(arrangement)) << name;
        // Across the wrap the wave moves no more than it does between neighbouring samples elsewhere,
        // and the start is not quieter than the end: the release of the last notes was folded in.
        double largestStep = 0;
        // Two samples back is the same channel one frame earlier; one back would compare left with
        // right.
        for (std::size_t i = 2; i < s.samples.size(); ++i) {
            largestStep =
                std::max(largestStep, static_cast<double>(std::fabs(s.samples[i] - s.samples[i - 2])));
        }
        for (int c = 0; c < 2; ++c) {
            // The last frame starts at size - 2, so adding c pairs its left sample with the first
            // left, and its right with the first right.
            double wrap =
                std::fabs(s.samples[static_cast<std::size_t>(c)] - s.samples[s.samples.size() - 2 + c]);
            EXPECT_LE(wrap, largestStep) << name;
        }
        // A tenth of a second in samples of both channels: 8820 floats.
        const std::size_t window = 4410 * 2;
        std::vector<float> head(s.samples.begin(), s.samples.begin() + window);
        std::vector<float> tail(s.samples.end() - window, s.samples.end());
        // The 12 dB leave room for a soft opening: a tail at -20 dB asks for a head above -32 dB.
        // A silent head measures -200 and fails against any audible tail.
        EXPECT_GT(assetgen::AudioMeasure::activeRmsDb(head), assetgen::AudioMeasure::activeRmsDb(tail) - 12.0)
            << name;
    }
}

// The seam's check: a loop is heard around its seam, its end played into its start. Each case
// is a loop of 4 s at one level, except for what it says.
TEST(Sounds, SeamCheckFindsAHoleButNotAPhraseEnd) {
    struct Case {
        const char* name;
        double fromEnd, toStart;  // seconds of the stretch changed, before and after the seam
        // -200 dB scales the amplitude by 1e-10, which is silence in practice, while -40 dB leaves
        // a hundredth of it.
        double gainDb;            // what that stretch is turned by
        bool hole;
    };
    const Case cases[] = {
        {"seamless", 0, 0, 0, false},
        {"120 ms gone before the seam", 0.12, 0, -200, true},
        {"60 ms gone after it", 0, 0.06, -200, true},
        {"its last 120 ms 40 dB down", 0.12, 0, -40, true},
        {"a phrase that ends 4 dB down", 0.12, 0, -4, false},
        {"a downbeat 10 dB up after the seam", 0, 0.25, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t frames = 4 * 44100;
        std::vector<float> loop(2 * frames);
        for (std::size_t i = 0; i < frames; ++i) {
            double gain = 0.2;
            const double t = static_cast<double>(i) / 44100;
            // Gain applies to amplitude, hence the 20. With fromEnd 0.12 the change starts at 3.88
            // s; with both lengths 0 neither condition holds and the tone stays whole.
            if (t < c.toStart || t >= 4.0 - c.fromEnd) gain *= std::pow(10.0, c.gainDb / 20);
            // 220 Hz over 4 s is exactly 880 cycles, so the unchanged tone meets its own start
            // without a jump and only the altered stretch can show at the seam.
            loop[2 * i] = loop[2 * i + 1] = static_cast<float>(gain * std::sin(2 * M_PI * 220 * t));
        }
        const double depth = assetgen::StandaloneSound::seamDepthDb(loop);
        EXPECT_EQ(depth < assetgen::StandaloneSound::kDeepestSeam, c.hole) << depth;
    }
}

// A key struck again while it still sounds rings on: the note before lets go of it when the new
// one comes, not at its own end, which would cut the new one short.
TEST(Sounds, AKeyStruckAgainWhileHeldRingsOn) {
    // Mean power in dB of the left channel between two times in seconds. Unlike activeRmsDb it
    // skips no quiet windows, so a note cut short lowers the result.
    auto level = [](const std::vector<float>& s, double from, double to) {
        double sum = 0;
        for (auto i = static_cast<std::size_t>(from * 44100); i < static_cast<std::size_t>(to * 44100); ++i)
            sum += static_cast<double>(s[2 * i]) * s[2 * i];
        return 10 * std::log10(sum / ((to - from) * 44100));
    };
    assetgen::SynthScore once, twice;
    for (auto* score : {&once, &twice}) score->channels.push_back({0, -1, 19, 100, 64, 0, 0});  // organ
    once.notes = {{1.0, 1.5, 0, 60, 100}};
    // The same key is struck at 1.0 s while the first note runs until 1.3 s. That end falls inside
    // the second note, which is where a wrongly timed release would silence it.
    twice.notes = {{0.0, 1.3, 0, 60, 100}, {1.0, 1.5, 0, 60, 100}};
    const auto alone = assetgen::SoundFontSynth::render(once, 3 * 44100);
    const auto again = assetgen::SoundFontSynth::render(twice, 3 * 44100);
    // Past the first note's end, the second sounds as it does alone.
    EXPECT_NEAR(level(again, 1.6, 2.4), level(alone, 1.6, 2.4), 1.0);
}

TEST(Sounds, RenderingIsDeterministicDownToTheBytes) {
    assetgen::Arrangement clack =
        assetgen::Arrangement::parse(assetgen::readJsonFile(data() / "effects" / "clackDrop.json"));
    std::vector<unsigned char> once = assetgen::OggWriter::encode(assetgen::StandaloneSound::render(clack));
    std::vector<unsigned char> twice = assetgen::OggWriter::encode(assetgen::StandaloneSound::render(clack));
    // Comparing encoded bytes and not samples also catches anything in the container that changes
    // from run to run, such as a randomly drawn stream serial number.
    EXPECT_EQ(once, twice);
    // ...and equal to what the build's own run wrote, in another process on another thread.
    EXPECT_EQ(once, bytesOf(assets() / "sounds" / "clackDrop.ogg"));
}

TEST(GenerationSteps, AFailingStepStopsTheRunAndLaterStepsDoNotRun) {
    std::vector<std::string> ran;
    std::vector<assetgen::GenerationStep> steps{
        {"first", [&](const assetgen::GenerationContext&) { ran.push_back("first"); }},
        {"broken",
         [&](const assetgen::GenerationContext&) { throw std::runtime_error("the data is damaged"); }},
        {"last", [&](const assetgen::GenerationContext&) { ran.push_back("last"); }},
    };
    // Capture has to start before the run and be collected before the expectations, or the exact
    // comparison of the log would miss text or take in other output.
    testing::internal::CaptureStderr();
    bool ok = assetgen::runGenerationSteps(steps, {"data", "out"});
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    EXPECT_EQ(log, "assetgen: step \"broken\" failed: the data is damaged\n");
}

TEST(GenerationSteps, ParallelJobsReportTheFailingJobByName) {
    std::vector<std::pair<std::string, std::function<void()>>> jobs;
    // These jobs do nothing, so just one job can fail and the expected message does not depend on
    // the order in which threads finish.
    for (int i = 0; i < 6; ++i) jobs.emplace_back("job" + std::to_string(i), [] {});
    jobs.emplace_back("level9Melody", [] { throw std::runtime_error("unknown instrument"); });
    try {
        assetgen::runInParallel(std::move(jobs));
        // FAIL returns from the test and does not throw by default, so the handler below sees only
        // what runInParallel raised.
        FAIL() << "no failure reported";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "level9Melody: unknown instrument");
    }
}

TEST(GenerationSteps, ABrokenScoreStopsTheScoreStepWithItsFileAndStep) {
    const testsupport::ScratchDir scratch("assetgen-test");
    ASSERT_TRUE(scratch.made());
    const fs::path dir = scratch.path();
    fs::create_directories(dir / "levels");
    // All levels are copied, so that the altered score is the single reason for the step to fail.
    for (int level = 1; level <= QuorvaleContent::levelCount(); ++level) {
        std::string file = "level" + std::to_string(level) + "Score.json";
        fs::copy_file(assets() / "scores" / file, dir / "levels" / file);
    }
    nlohmann::json broken = assetgen::readJsonFile(dir / "levels" / "level3Score.json");
    // The action keeps its form and only its value leaves the range. Index 5 counts from zero, as
    // does the step number in the expected message.
    broken["beatActions"][5]["action"] = "TORUS:12";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the validation reads it.
    std::ofstream(dir / "levels" / "level3Score.json") << broken.dump();
    try {
        assetgen::validateAndCopyScores({dir, dir / "out"});
        FAIL() << "the broken score was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(
            std::string(e.what()).find("level3Score.json: step 5: action TORUS value 12 is outside 1 to 10"),
            std::string::npos)
            << e.what();
    }
    // Level 1 is valid and comes before the broken level 3, so its absence shows that no score is
    // copied until every one has passed.
    EXPECT_FALSE(fs::exists(dir / "out" / "scores" / "level1Score.json"));
}

}  // namespace

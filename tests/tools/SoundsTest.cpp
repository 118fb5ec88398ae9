/*
 * Checks the generator's sounds and the running of its steps. The sound tests decode Ogg files
 * from the asset directory, so the generator must have run before them; they measure level and
 * peak, test how the loops join and compare a fresh rendering with the built file byte for byte.
 * The step tests use steps and jobs that throw, and a scratch copy of the scores with one broken
 * value, to see what is reported and what no longer runs.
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
#include "assetgen/SoundSteps.h"
#include "assetgen/StandaloneSound.h"
#include "support/TestOutput.h"
#include "tools/ToolTestPaths.h"

namespace {

namespace fs = std::filesystem;

using tooltest::assets;
using tooltest::data;

// Opens in binary mode so that no line-ending translation changes the bytes; a file that can't be
// opened gives an empty vector.
std::vector<unsigned char> bytesOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(Sounds, EveryCatalogueSoundIsPresentAudibleAndUnclipped) {
    for (const char* name :
         {"clackDrop", "suctionCup", "trill", "incorrect", "splash1", "splash2", "levelSelector1"}) {
        assetgen::DecodedSound s =
            assetgen::OggReader::read(assets() / "sounds" / (std::string(name) + ".ogg"));
        EXPECT_EQ(s.rate, 44100) << name;
        EXPECT_EQ(s.channels, 2) << name;
        EXPECT_GT(assetgen::AudioMeasure::activeRmsDb(s.samples), -30.0) << name;
        EXPECT_LT(assetgen::AudioMeasure::peak(s.samples), 1.0) << name;
    }
    EXPECT_FALSE(fs::exists(assets() / "sounds" / "harmonics.ogg"));
}

TEST(Sounds, MenuLoopsJoinTheirEndToTheirStart) {
    for (const char* name : {"splash2", "levelSelector1"}) {
        assetgen::DecodedSound s =
            assetgen::OggReader::read(assets() / "sounds" / (std::string(name) + ".ogg"));
        // Fatal, because the windows of 4410 frames taken below need a sound at least that long.
        ASSERT_GT(s.frames(), 44100u) << name;
        // The loop is exactly its bars long.
        auto arrangement = assetgen::Arrangement::parse(
            assetgen::readJsonFile(data() / "arrangements" / (std::string(name) + ".json")));
        EXPECT_EQ(s.frames(), assetgen::StandaloneSound::frames(arrangement)) << name;
        // Across the wrap the wave moves no more than it does between neighbouring samples elsewhere,
        // and the start is not quieter than the end: the release of the last notes was folded in.
        double largestStep = 0;
        // Samples of the two channels alternate, so the neighbour in the same channel is two
        // entries back.
        for (std::size_t i = 2; i < s.samples.size(); ++i) {
            largestStep =
                std::max(largestStep, static_cast<double>(std::fabs(s.samples[i] - s.samples[i - 2])));
        }
        for (int c = 0; c < 2; ++c) {
            // Compares the first frame with the last, channel by channel: for c = 1, sample 1
            // against sample size - 1.
            double wrap =
                std::fabs(s.samples[static_cast<std::size_t>(c)] - s.samples[s.samples.size() - 2 + c]);
            EXPECT_LE(wrap, largestStep) << name;
        }
        // A tenth of a second at 44100 Hz, times two channels: 8820 values.
        const std::size_t window = 4410 * 2;
        std::vector<float> head(s.samples.begin(), s.samples.begin() + window);
        std::vector<float> tail(s.samples.end() - window, s.samples.end());
        // The start may be up to 12 dB quieter than the end: with the end at -20 dB it must be
        // above -32 dB.
        EXPECT_GT(assetgen::AudioMeasure::activeRmsDb(head), assetgen::AudioMeasure::activeRmsDb(tail) - 12.0)
            << name;
    }
}

TEST(Sounds, RenderingIsDeterministicDownToTheBytes) {
    assetgen::Arrangement clack =
        assetgen::Arrangement::parse(assetgen::readJsonFile(data() / "effects" / "clackDrop.json"));
    std::vector<unsigned char> once = assetgen::OggWriter::encode(assetgen::StandaloneSound::render(clack));
    std::vector<unsigned char> twice = assetgen::OggWriter::encode(assetgen::StandaloneSound::render(clack));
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
    // Capturing must start before the run, since the error line goes to stderr during it. The
    // exception doesn't leave runGenerationSteps; the failure comes back as false.
    testing::internal::CaptureStderr();
    bool ok = assetgen::runGenerationSteps(steps, {"data", "out"});
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    EXPECT_EQ(log, "assetgen: step \"broken\" failed: the data is damaged\n");
}

TEST(GenerationSteps, ParallelJobsReportTheFailingJobByName) {
    std::vector<std::pair<std::string, std::function<void()>>> jobs;
    for (int i = 0; i < 6; ++i) jobs.emplace_back("job" + std::to_string(i), [] {});
    // The one job that throws; its name has to stand before the message in the exception that
    // reaches the caller.
    jobs.emplace_back("level9Melody", [] { throw std::runtime_error("unknown instrument"); });
    try {
        assetgen::runInParallel(std::move(jobs));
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
    for (int level = 1; level <= 8; ++level) {
        std::string file = "level" + std::to_string(level) + "Score.json";
        fs::copy_file(assets() / "scores" / file, dir / "levels" / file);
    }
    nlohmann::json broken = assetgen::readJsonFile(dir / "levels" / "level3Score.json");
    broken["beatActions"][5]["action"] = "TORUS:12";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the next call reads it.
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
    // Level 1's score is valid, so its absence shows that one bad score keeps a good one from
    // being written too.
    EXPECT_FALSE(fs::exists(dir / "out" / "scores" / "level1Score.json"));
}

}  // namespace

/*
 * Loads small fixture assets through an AssetManager and checks what can then be fetched, played,
 * counted and logged. Catalogues are queued with enqueue, loadQueue starts the load, and
 * FrameHooks::run or step() carries it on until a last report of 1.0; only then are sounds,
 * textures, atlases and objects looked up by name. Sounds go on into a SoundMixer, which the tests
 * pull by hand and measure tone by tone, so no audio device is involved. The root has to be set
 * before loading and the mixer before playing. Tests that damage files do so in a temporary
 * directory, leaving the shared fixtures as they were.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/app/NativeStage.h"
#include "platform/assets/AssetManager.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundMixer.h"
#include "platform/support/AudioFixtures.h"
#include "platform/support/FixtureWriter.h"
#include "platform/textures/Texture.h"
#include "platform/textures/TextureAtlas.h"

using namespace platform;
using testsupport::toneAmplitude;

namespace {

std::filesystem::path fixtureRoot() {
    // std::getenv returns null for an unset variable and a path cannot be built from null, so the
    // skip in SetUp has to come before this call.
    return std::filesystem::path(std::getenv("BRISOLEN_FIXTURES")) / "assets";
}

std::vector<float> pull(SoundMixer& mixer, int frames) {
    // Two floats per frame, left and right interleaved: 4410 frames make 8820 floats and stand for
    // 100 ms at 44100 Hz.
    std::vector<float> out(2 * static_cast<std::size_t>(frames));
    mixer.mix(out.data(), frames);
    return out;
}

// Runs frames until the manager's load finishes (or a generous cap).
std::vector<double> loadByFrames(AssetManager& manager) {
    std::vector<double> reports;
    manager.loadQueue([&](double p) { reports.push_back(p); });
    // isLoading() is asked before each frame, so no frame runs once the load is over. With the
    // cap, a load that never finishes shows up as a failed expectation instead of a hang.
    for (int i = 0; i < 1000 && manager.isLoading(); ++i) FrameHooks::run(1.0 / 60);
    return reports;
}

}  // namespace

class AssetManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP leaves SetUp at once, and gtest then does not run the test body, so no test
        // goes on with a manager that has no root.
        if (!std::getenv("BRISOLEN_FIXTURES")) GTEST_SKIP() << "BRISOLEN_FIXTURES not set";
        manager.setRoot(fixtureRoot());
        manager.setMixer(&mixer);
        manager.setScaleFactor(2);
    }
    // The manager is given this mixer's address. Members are destroyed in reverse order, so with
    // the mixer declared first it is still there while the manager goes; keep them in this order.
    SoundMixer mixer;
    AssetManager manager;
};

// The level start: backing and melody 300 ms in, the melody muted and
// unmuted by its volume transform.
TEST_F(AssetManagerTest, PlaysMelodyAndBackingByNameFromAnOffsetWithMuting) {
    manager.enqueue({testsupport::fixtureSounds()});
    loadByFrames(manager);
    ASSERT_TRUE(manager.getSound("fixtureMelody"));
    EXPECT_TRUE(manager.getSound("fixtureMelody")->isStreamed());
    EXPECT_FALSE(manager.getSound("fixtureClick")->isStreamed());

    // The numbers are the start in milliseconds and the count of extra repeats, then comes the
    // transform, here full volume.
    auto backing = manager.playSound("fixtureBacking", 300, 0, {1.0});
    auto melody = manager.playSound("fixtureMelody", 300, 0, {1.0});
    ASSERT_TRUE(backing);
    ASSERT_TRUE(melody);
    // Nothing has been mixed yet: the position already counts from the start offset, not from 0.
    EXPECT_DOUBLE_EQ(melody->position(), 300);

    // 0-200 ms of the mix = 300-500 ms of the tracks: the backing is past its
    // 220 Hz opening, the melody enters 400 ms into its track.
    auto start = pull(mixer, 8820);
    // The arguments are the samples, the side (0 left, 1 right), the tone in Hz, and the first and
    // last frame measured. Starting at frame 441 leaves out the first 10 ms, where a sound begun
    // part-way is still fading in.
    EXPECT_NEAR(toneAmplitude(start, 0, 330, 441, 8820), 0.4, 0.04);
    EXPECT_LT(toneAmplitude(start, 0, 220, 441, 8820), 0.03);
    // The melody's tone is due 400 - 300 = 100 ms into the mix, at frame 4410. The silent window
    // ends at 3800 and the sounding one begins at 5000, leaving about 600 frames on either side so
    // that a slightly shifted onset does not disturb the measurement.
    EXPECT_LT(toneAmplitude(start, 0, 880, 0, 3800), 0.03);
    EXPECT_NEAR(toneAmplitude(start, 0, 880, 5000, 8820), 0.4, 0.04);
    EXPECT_NEAR(toneAmplitude(start, 1, 880, 5000, 8820), 0.4, 0.04);

    // A change of volume glides over 20 ms (882 frames) so that it is not heard as a click.
    melody->setSoundTransform({0.0});
    auto muted = pull(mixer, 4410);
    // Measured from frame 882, after the glide to silence. The backing on the next line is
    // measured from frame 0, because its own gain must not move at all when the melody is muted.
    EXPECT_LT(toneAmplitude(muted, 0, 880, 882, 4410), 0.01);
    EXPECT_NEAR(toneAmplitude(muted, 0, 330, 0, 4410), 0.4, 0.04);

    melody->setSoundTransform({1.0});
    auto unmuted = pull(mixer, 4410);
    EXPECT_NEAR(toneAmplitude(unmuted, 0, 880, 882, 4410), 0.4, 0.04);

    // Muted time still counts: both tracks are 400 ms on from their offset.
    EXPECT_NEAR(melody->position(), 700, 0.05);
    // The pulls add up to 8820 + 4410 + 4410 = 17640 frames, which is 400 ms, on top of the start
    // at 300.
    EXPECT_NEAR(backing->position(), 700, 0.05);
    melody->stop();
    // A stop also fades out, so the first 882 frames are left out again. Only 880 Hz is checked,
    // as the backing goes on playing.
    EXPECT_LT(toneAmplitude(pull(mixer, 4410), 0, 880, 882, 4410), 0.01);
}

// playSound stays quiet about an unknown name, unlike getTexture and getObject, which each log a
// line.
TEST_F(AssetManagerTest, UnknownSoundGivesNoChannelAndNoLog) {
    manager.enqueue({testsupport::fixtureSounds()});
    loadByFrames(manager);
    // The capture begins after the load, so that only output from playSound can end up in the
    // compared text.
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager.playSound("harmonics"), nullptr);
    EXPECT_EQ(manager.playSound("harmonics", 0, 3, {0.5}), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(mixer.activeChannelCount(), 0);
}

TEST_F(AssetManagerTest, ProgressRisesToOneReportedOnceLast) {
    struct Case {
        int filesPerStep;
        int catalogues;  // 0: nothing queued, 1: sounds, 2: sounds and atlases
    };
    for (Case c : {Case{1, 2}, Case{3, 2}, Case{100, 2}, Case{2, 1}, Case{1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.filesPerStep << " per step, " << c.catalogues << " catalogues");
        AssetManager m;
        m.setRoot(fixtureRoot());
        m.setFilesPerStep(c.filesPerStep);
        if (c.catalogues == 1) m.enqueue({testsupport::fixtureSounds()});
        if (c.catalogues == 2) m.enqueue({testsupport::fixtureSounds(), testsupport::fixtureAtlases2x()});
        // Read before the load, because the count is back at 0 once everything has been loaded.
        int files = m.numQueuedAssets();
        auto reports = loadByFrames(m);
        ASSERT_FALSE(reports.empty());
        // One report per step, so the division rounds up: 7 files at 3 per step would give (7 + 3
        // - 1) / 3 = 3 reports. An empty queue still gives one report, the final 1.0, so that a
        // caller waiting for the end hears of it.
        int expectedReports = files == 0 ? 1 : (files + c.filesPerStep - 1) / c.filesPerStep;
        EXPECT_EQ(static_cast<int>(reports.size()), expectedReports);
        EXPECT_EQ(reports.back(), 1.0);
        EXPECT_EQ(std::count(reports.begin(), reports.end(), 1.0), 1);
        // Strictly greater: two steps may not report the same progress.
        for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_GT(reports[i], reports[i - 1]);
        EXPECT_GE(reports.front(), 0.0);
        EXPECT_FALSE(m.isLoading());
        EXPECT_EQ(m.numQueuedAssets(), 0);
        // No stray reports after the end.
        FrameHooks::run(1.0 / 60);
        EXPECT_EQ(static_cast<int>(reports.size()), expectedReports);
    }
}

TEST_F(AssetManagerTest, NothingLoadsBeforeLoadQueueAndStepDrivesItToo) {
    manager.enqueue(testsupport::fixtureSounds());
    FrameHooks::run(1.0 / 60);
    EXPECT_EQ(manager.getSound("fixtureClick"), nullptr);
    // step() returns false when no load has been started, and below also when the call has just
    // finished one, so false alone does not tell that anything was loaded.
    EXPECT_FALSE(manager.step());
    std::vector<double> reports;
    // Enough for the whole catalogue in one step, which is why a single report of exactly 1.0 is
    // expected. No frame is run from here on; the step() call alone drives the load.
    manager.setFilesPerStep(100);
    manager.loadQueue([&](double p) { reports.push_back(p); });
    EXPECT_FALSE(manager.step());
    EXPECT_EQ(reports, std::vector<double>{1.0});
    EXPECT_TRUE(manager.getSound("fixtureClick"));
}

TEST_F(AssetManagerTest, RegionsAreFoundAcrossThreeAtlases) {
    manager.enqueue({testsupport::fixtureAtlases2x()});
    loadByFrames(manager);
    struct Case {
        const char* region;
        const char* atlas;
        double width, height;
    };
    for (Case c : {Case{"alpha", "Fixture_2x_1", 4, 4}, Case{"beta", "Fixture_2x_1", 4, 4},
                   Case{"gamma", "Fixture_2x_2", 3, 2}, Case{"delta", "Fixture_2x_3", 2, 2}}) {
        SCOPED_TRACE(c.region);
        auto texture = manager.getTexture(c.region);
        ASSERT_TRUE(texture);
        EXPECT_DOUBLE_EQ(texture->width(), c.width);
        EXPECT_DOUBLE_EQ(texture->height(), c.height);
        EXPECT_DOUBLE_EQ(texture->scale(), 2);
        ASSERT_TRUE(manager.getTextureAtlas(c.atlas));
        // A region shares its atlas's picture instead of owning a copy: its parent must be the
        // very same texture object.
        EXPECT_EQ(texture->parent(), manager.getTextureAtlas(c.atlas)->texture());
    }
    // The names come sorted over all atlases together, not atlas by atlas: delta from the third
    // stands before gamma from the second.
    EXPECT_EQ(manager.getTextureNames(), (std::vector<std::string>{"alpha", "beta", "delta", "gamma"}));
    EXPECT_EQ(manager.getTextureNames("g"), (std::vector<std::string>{"gamma"}));
}

TEST_F(AssetManagerTest, ScoreArrivesAsAParsedObject) {
    manager.enqueue({testsupport::fixtureSounds()});
    loadByFrames(manager);
    auto score = manager.getObject("fixtureScore");
    ASSERT_TRUE(score);
    // Both checks are ASSERTs, so a missing score, or one that is not an object, ends the test
    // before the indexing below.
    ASSERT_TRUE(score->is_object());
    EXPECT_EQ((*score)["tempo"], 96);
    EXPECT_EQ((*score)["beatActions"].size(), 3u);
    EXPECT_EQ((*score)["beatActions"][2]["activeSamples"][0]["index"], 5);
}

TEST_F(AssetManagerTest, MissingNamesGiveNullAndOneLineNamingThem) {
    manager.enqueue({testsupport::fixtureSounds(), testsupport::fixtureAtlases2x()});
    loadByFrames(manager);
    // Each lookup has a capture of its own, so the whole text can be compared: exactly one line,
    // ending in a newline.
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager.getTexture("noSuchRegion"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Texture not found: noSuchRegion\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager.getObject("level9Score"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Object not found: level9Score\n");
}

// Damaged or missing files: one line each naming the asset, the rest loads,
// and the load still ends with 1.
TEST_F(AssetManagerTest, DamagedFilesAreLoggedAndSkipped) {
    // The files are overwritten and removed below, so the test works on a set of its own.
    testsupport::TempDir dir;
    testsupport::writeFixtureAssets(dir.path());
    testsupport::writeText(dir.path() / "sounds/fixtureClick.ogg", "not ogg");
    testsupport::writeText(dir.path() / "scores/fixtureScore.json", "{\"tempo\": ");
    testsupport::writeText(dir.path() / "atlases/Fixture_2x_2.png", "not png");
    testsupport::writeText(dir.path() / "atlases/Fixture_2x_3.xml", "<TextureAtlas><SubTexture");
    std::filesystem::remove(dir.path() / "sounds/fixtureBacking.ogg");
    manager.setRoot(dir.path());
    manager.enqueue({testsupport::fixtureSounds(), testsupport::fixtureAtlases2x()});
    // The live count is shared by the whole process, so only the difference from this starting
    // value means something.
    int before = Texture::liveCount();
    testing::internal::CaptureStderr();
    auto reports = loadByFrames(manager);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(reports.back(), 1.0);
    for (const char* name :
         {"fixtureClick", "fixtureScore", "fixtureBacking", "Fixture_2x_2", "Fixture_2x_3"})
        EXPECT_NE(log.find(name), std::string::npos) << name << " in:\n" << log;
    // Atlas 2's description, left without its picture, adds no line of its own.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5) << log;
    EXPECT_TRUE(manager.getSound("fixtureMelody"));
    EXPECT_TRUE(manager.getTextureAtlas("Fixture_2x_1"));
    EXPECT_FALSE(manager.getTextureAtlas("Fixture_2x_2"));
    // Atlas 2 lost its picture and atlas 3 its description: an atlas needs both, and the half that
    // did load must not stay alive, as the count below shows.
    EXPECT_FALSE(manager.getTextureAtlas("Fixture_2x_3"));
    // Only atlas 1 stays alive: its picture and two regions.
    EXPECT_EQ(Texture::liveCount(), before + 3);
}

// A damaged install: whatever stands at an asset's path (a directory, a FIFO,
// an empty, truncated, huge or absurd file), that asset is refused or its bad
// region left out with one line, the rest of the load goes on, nothing blocks.
TEST_F(AssetManagerTest, EveryDamagedAssetIsRefusedWithOneLine) {
    // The intact file's bytes, read in binary; the truncated case keeps just the first 120 of
    // them.
    const std::string click = [] {
        std::ifstream in(fixtureRoot() / "sounds/fixtureClick.ogg", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // 5000 levels of properly closed brackets, far past the limit of 64 named in the expected
    // message, so it is the depth that gets refused and not broken syntax.
    std::string deepJson = std::string(5000, '[') + std::string(5000, ']');
    std::string deepXml = "<TextureAtlas>";
    for (int i = 0; i < 5000; ++i) deepXml += "<a>";
    for (int i = 0; i < 5000; ++i) deepXml += "</a>";
    deepXml += "</TextureAtlas>";
    // Puts a sound region, alpha, in front of the one under test, so that the checks can tell a
    // refused region from a refused atlas.
    auto atlasWith = [](const std::string& region) {
        return "<TextureAtlas><SubTexture name=\"alpha\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"/>" +
               region + "</TextureAtlas>";
    };
    // The name does more than label the trace: a case whose name begins with "region" or "score"
    // gets extra checks at the end of the loop, so renaming one can silently drop them.
    struct Case {
        const char* name;
        const char* file;  // under the fixture root
        std::function<void(const std::filesystem::path&)> damage;
        const char* logPart;
    };
    // The bytes are captured by value, because the returned function runs long after this call's
    // argument is gone.
    auto text = [](std::string bytes) {
        return [bytes](const std::filesystem::path& path) { testsupport::writeText(path, bytes); };
    };
    // The file has to go first: create_directory does not replace an existing file.
    auto directory = [](const std::filesystem::path& path) {
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
    };
    // Each damage function is given the full path of a file already written intact. The huge sound
    // is one byte over the bound, (64 << 20) + 1 = 67108865 bytes, reached by resizing the file
    // without writing its content.
    const std::vector<Case> cases = {
        {"sound: a directory", "sounds/fixtureClick.ogg", directory, "is a directory"},
        {"sound: a FIFO", "sounds/fixtureClick.ogg",
         [](const std::filesystem::path& path) {
             // mkfifo fails if the path exists, hence the removal. Opening a FIFO for reading
             // normally waits for a writer, and none ever comes here, so a reader that did not
             // check the file type first would hang the test.
             std::filesystem::remove(path);
             ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
         },
         "is not a regular file"},
        {"sound: empty", "sounds/fixtureClick.ogg", text(""), "empty Ogg Vorbis data"},
        {"sound: truncated", "sounds/fixtureClick.ogg", text(click.substr(0, 120)), "fixtureClick"},
        {"sound: huge", "sounds/fixtureClick.ogg",
         [](const std::filesystem::path& path) { std::filesystem::resize_file(path, (64u << 20) + 1); },
         "is larger than 64 MB"},
        {"score: a directory", "scores/fixtureScore.json", directory, "is a directory"},
        {"score: empty", "scores/fixtureScore.json", text(""), "not JSON"},
        {"score: truncated", "scores/fixtureScore.json", text("{\"tempo\": 96, \"beatActions\": [{"),
         "not JSON"},
        {"score: deep nesting", "scores/fixtureScore.json",
         text("{\"tempo\":96,\"beatActions\":[{\"x\":" + deepJson + "}]}"), "nested deeper than 64 levels"},
        {"atlas picture: a directory", "atlases/Fixture_2x_1.png", directory, "is a directory"},
        {"atlas picture: empty", "atlases/Fixture_2x_1.png", text(""), "empty picture"},
        {"atlas description: empty", "atlases/Fixture_2x_1.xml", text(""), "Fixture_2x_1"},
        {"atlas description: deep nesting", "atlases/Fixture_2x_1.xml", text(deepXml), "nested deeper"},
        {"region outside its picture", "atlases/Fixture_2x_1.xml",
         text(atlasWith("<SubTexture name=\"beta\" x=\"8\" y=\"0\" width=\"40\" height=\"6\"/>")),
         "Atlas Fixture_2x_1: region beta refused: it lies outside its"},
        {"region 1e300 wide", "atlases/Fixture_2x_1.xml",
         text(atlasWith("<SubTexture name=\"beta\" x=\"0\" y=\"0\" width=\"1e300\" height=\"6\"/>")),
         "region beta refused"},
        {"region NaN high", "atlases/Fixture_2x_1.xml",
         text(atlasWith("<SubTexture name=\"beta\" x=\"0\" y=\"0\" width=\"4\" height=\"nan\"/>")),
         "region beta refused: it has a position or size that is not a number"},
        {"region 0 wide", "atlases/Fixture_2x_1.xml",
         text(atlasWith("<SubTexture name=\"beta\" x=\"8\" y=\"0\" width=\"0\" height=\"6\"/>")),
         "region beta refused: it has no width or no height"},
        {"region 0 high", "atlases/Fixture_2x_1.xml",
         text(atlasWith("<SubTexture name=\"beta\" x=\"8\" y=\"0\" width=\"4\" height=\"0\"/>")),
         "region beta refused: it has no width or no height"},
        {"region with an absurd frame", "atlases/Fixture_2x_1.xml",
         text(atlasWith("<SubTexture name=\"beta\" x=\"8\" y=\"0\" width=\"4\" height=\"6\" frameX=\"0\" "
                        "frameY=\"0\" frameWidth=\"1e300\" frameHeight=\"8\"/>")),
         "region beta refused: it has an absurd frameWidth"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory and a new manager for each case, so that no damage or loaded asset
        // carries over to the next.
        testsupport::TempDir dir;
        testsupport::writeFixtureAssets(dir.path());
        c.damage(dir.path() / c.file);
        AssetManager damaged;
        damaged.setRoot(dir.path());
        damaged.setMixer(&mixer);
        damaged.setScaleFactor(2);
        damaged.enqueue({testsupport::fixtureSounds(), testsupport::fixtureAtlases2x()});
        testing::internal::CaptureStderr();
        auto reports = loadByFrames(damaged);
        std::string log = testing::internal::GetCapturedStderr();
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), 1.0);
        // Exactly one line: the refusal must neither pass unnoticed nor be repeated by whatever
        // depended on the damaged file.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(c.logPart), std::string::npos) << log;
        // The rest loaded.
        EXPECT_TRUE(damaged.getSound("fixtureMelody"));
        // gamma belongs to the second atlas, which none of the cases touches.
        EXPECT_TRUE(damaged.getTexture("gamma"));
        // rfind with position 0 can match only at the very start, so this asks whether the name
        // begins with "region".
        if (std::string(c.name).rfind("region", 0) == 0) {
            EXPECT_TRUE(damaged.getTexture("alpha"));
            // Asked of the atlas itself, which has to exist although one of its regions was
            // refused.
            EXPECT_FALSE(damaged.getTextureAtlas("Fixture_2x_1")->getTexture("beta"));
        }
        if (std::string(c.name).rfind("score", 0) == 0) {
            EXPECT_NE(damaged.loadError("fixtureScore"), "");
        }
    }
}

TEST_F(AssetManagerTest, DescriptionMayComeBeforeItsPicture) {
    AssetCatalogue reversed{"Reversed",
                            {{"Fixture_2x_2Xml", AssetKind::AtlasDescription, "atlases/Fixture_2x_2.xml"},
                             {"Fixture_2x_2", AssetKind::AtlasPicture, "atlases/Fixture_2x_2.png"}}};
    manager.enqueue(reversed);
    // With one file per step the description is read a whole step before its picture, so the
    // manager has to keep it until the picture arrives.
    manager.setFilesPerStep(1);
    loadByFrames(manager);
    EXPECT_TRUE(manager.getTexture("gamma"));
}

TEST_F(AssetManagerTest, PurgeReleasesEverything) {
    int before = Texture::liveCount();
    manager.enqueue({testsupport::fixtureSounds(), testsupport::fixtureAtlases2x()});
    loadByFrames(manager);
    // This handle is held across the purge on purpose: purge disposes textures even while somebody
    // still refers to them, and the handle then sees a disposed texture.
    auto gamma = manager.getTexture("gamma");
    EXPECT_GT(Texture::liveCount(), before);
    manager.purge();
    EXPECT_TRUE(gamma->isDisposed());
    EXPECT_EQ(manager.getSound("fixtureMelody"), nullptr);
    // The handle keeps the Texture object in existence, so it is let go before the live count is
    // compared.
    gamma.reset();
    EXPECT_EQ(Texture::liveCount(), before);
}

TEST_F(AssetManagerTest, RootComesFromTheEnvironmentOrSitsNextToTheBinary) {
    const char* old = std::getenv("BRISOLEN_ASSETS");
    // Copied at once, as the text getenv points to may change or vanish with the setenv below.
    // From here on old only tells whether the variable was set.
    std::string saved = old ? old : "";
    setenv("BRISOLEN_ASSETS", "/some/where", 1);
    EXPECT_EQ(AssetManager::defaultRoot(), std::filesystem::path("/some/where"));
    // A new manager takes its root from the environment when it is constructed, so the variable
    // has to be set before this line.
    AssetManager fresh;
    EXPECT_EQ(fresh.root(), std::filesystem::path("/some/where"));
    unsetenv("BRISOLEN_ASSETS");
    // On Linux this link names the running binary, here the test program itself.
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(AssetManager::defaultRoot(), exe.parent_path() / "assets");
    // If the variable was not set at the start, the unsetenv above has already brought that state
    // back.
    if (old) setenv("BRISOLEN_ASSETS", saved.c_str(), 1);
}

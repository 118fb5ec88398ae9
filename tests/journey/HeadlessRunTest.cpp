// Headless runs of the real binary at the fixed frame step: what the first
// seconds show, and that a run repeats itself exactly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/Screenshot.h"
#include "support/ScriptedPlayer.h"

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Rgb {
    int r, g, b;
};

Rgb pixel(const platform::PixelImage& image, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

// The share of a box's pixels that pass `test`.
double shareOf(const platform::PixelImage& image, int x0, int y0, int x1, int y1,
               const std::function<bool(Rgb)>& test) {
    int hits = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) hits += test(pixel(image, x, y));
    return all == 0 ? 0 : static_cast<double>(hits) / all;
}

bool dark(Rgb p) {
    return p.r < 70 && p.g < 70 && p.b < 70;
}
bool light(Rgb p) {
    return p.r > 200 && p.g > 200 && p.b > 170;
}

// A record that has seen a launch, so no calibration runs.
void seenOneLaunch(const fs::path& xdg) {
    fs::create_directories(xdg / "brisolen");
    std::ofstream(xdg / "brisolen" / "userGameDataVO.json")
        << R"({"dataVO":{"$class":"com.quorvale.database::UserGameDataVO","numVisits":1,"benchmark":600}})";
}

// Four seconds of frames with no input: the loading picture has gone and the
// splash stands, its eye in the middle of the screen and its Start button in
// the bottom right corner (a light face with a dark label), where the scripts
// tap it. Its first frames, the loading picture, show neither.
TEST(HeadlessRun, TheSplashShowsAfterFourSecondsOfFrames) {
    testsupport::ScratchDir dir("headless");
    ASSERT_TRUE(dir.made());
    const fs::path shot = testsupport::outputPath("headless.png");
    for (const int frames : {3, 240}) {
        SCOPED_TRACE(std::to_string(frames) + " frames");
        fs::remove_all(dir.path() / "brisolen");
        seenOneLaunch(dir.path());
        fs::remove(shot);
        const auto run = scripted::runBinary(scripted::DESKTOP, {}, dir.path(), frames, shot.string());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto image = platform::readPng(shot.string());
        ASSERT_TRUE(image) << "no screenshot at " << shot;
        // The desktop shows its 512 x 384 stage at twice its size.
        ASSERT_EQ(image->width, 1024);
        ASSERT_EQ(image->height, 768);
        const bool pupil = dark(pixel(*image, 512, 384)) && dark(pixel(*image, 512, 372));
        const auto start = scripted::bottomRightButton(scripted::DESKTOP);
        const int bx = static_cast<int>(start.x * 2), by = static_cast<int>(start.y * 2);
        const double face = shareOf(*image, bx - 30, by - 12, bx + 30, by + 12, light);
        const double label = shareOf(*image, bx - 30, by - 12, bx + 30, by + 12, dark);
        if (frames == 240) {
            EXPECT_TRUE(pupil) << "no eye in the middle of the screen";
            EXPECT_GT(face, 0.4) << "no light button face in the bottom right corner";
            EXPECT_GT(label, 0.05) << "no dark label on the bottom right button";
        } else {
            EXPECT_FALSE(pupil && face > 0.4 && label > 0.05) << "the splash already shows while loading";
        }
    }
}

// The frame of play (from 1) after which the first letter of a note type is on
// time, in a perfect play in process; 0 when there is none.
int firstOnTimeFrame(int level, const std::string& noteType) {
    modeltest::LevelHarness h(level, modeltest::scoreFile(level));
    h.begin();
    h.playToEnd();
    for (const auto& letter : h.letters)
        if (letter->scoreNoteVO && letter->scoreNoteVO->noteType == noteType)
            return h.frameOfTick[h.tickOfAddNote[letter] + 9];
    ADD_FAILURE() << "level " << level << " has no " << noteType;
    return 0;
}

// One script of the binary run twice from copies of one record.
struct RepeatCase {
    std::string name;
    scripted::Device device;
    int openLevels = 1;
    // Fills the script; returns the frame to end on.
    std::function<int(std::vector<scripted::Action>&)> script;
};

void PrintTo(const RepeatCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<RepeatCase> repeatCases() {
    return {
        // The splash's rings, stars and eye, with nothing pressed.
        {"Splash", scripted::DESKTOP, 1, [](std::vector<scripted::Action>&) { return 240; }},
        // Level 2 a second after its first sun is caught: its flowers, the eye's
        // lashes and the sun's sparks.
        {"LevelAtItsSun", scripted::PHONE_480, 2,
         [](std::vector<scripted::Action>& actions) {
             const auto schedule = scripted::schedule(2, scripted::perfect, true);
             scripted::Route route;
             const int first = scripted::firstPlayFrame(route);
             auto into = scripted::enterLevel(scripted::PHONE_480, 2, route);
             auto answers = scripted::answer(scripted::PHONE_480, schedule, first);
             actions.insert(actions.end(), into.begin(), into.end());
             actions.insert(actions.end(), answers.begin(), answers.end());
             const int end = first + firstOnTimeFrame(2, "sun") + 60;
             std::erase_if(actions, [end](const scripted::Action& a) { return a.frame >= end; });
             return end;
         }},
        // Level 1 through the results and the store: the flower's value and what it buys.
        {"LevelThroughTheStore", scripted::PHONE_480, 1,
         [](std::vector<scripted::Action>& actions) {
             const auto schedule = scripted::schedule(1, scripted::perfect, true);
             return scripted::levelThroughTheStore(actions, scripted::PHONE_480, 1, schedule,
                                                   scripted::flowersOfLevel(1));
         }},
    };
}

class RepeatedRunTest : public testing::TestWithParam<RepeatCase> {};

// Under the fixed step every random source starts from one seed, so the same
// script on the same record gives the same pictures, output and record.
TEST_P(RepeatedRunTest, TwoRunsOfOneScriptFromOneRecordAgree) {
    const RepeatCase& c = GetParam();
    testsupport::ScratchDir dir("repeat");
    ASSERT_TRUE(dir.made());
    std::vector<scripted::Action> actions;
    const int last = c.script(actions);
    scripted::seedRecord(dir / "first", c.openLevels);
    fs::create_directories(dir / "second" / "brisolen");
    fs::copy_file(dir / "first" / "brisolen" / "userGameDataVO.json",
                  dir / "second" / "brisolen" / "userGameDataVO.json");
    scripted::Run runs[2];
    {
        std::thread second([&] {
            runs[1] =
                scripted::runBinary(c.device, actions, dir / "second", last, (dir / "second.png").string());
        });
        runs[0] = scripted::runBinary(c.device, actions, dir / "first", last, (dir / "first.png").string());
        second.join();
    }
    for (const auto& run : runs) ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string first = bytesOf(dir / "first.png");
    EXPECT_FALSE(first.empty()) << "no screenshot";
    EXPECT_TRUE(first == bytesOf(dir / "second.png")) << "the two runs' last frames differ";
    EXPECT_EQ(runs[0].out, runs[1].out);
    EXPECT_EQ(runs[0].err, runs[1].err);
    const std::string record = bytesOf(dir / "first" / "brisolen" / "userGameDataVO.json");
    EXPECT_EQ(record, bytesOf(dir / "second" / "brisolen" / "userGameDataVO.json"));
    if (c.name == "LevelThroughTheStore") {
        EXPECT_NE(runs[0].out.find("Store: sold a flower for "), std::string::npos) << runs[0].out;
    }
    // The last frame, to be looked at (and the other run's beside it when they differ).
    for (const char* which : {"first", "second"}) {
        if (std::string(which) == "second" && !HasFailure()) break;
        std::error_code ec;
        fs::copy_file(dir / (std::string(which) + ".png"),
                      testsupport::outputPath("repeat-" + c.name + "-" + which + ".png"),
                      fs::copy_options::overwrite_existing, ec);
    }
}

INSTANTIATE_TEST_SUITE_P(Repeats, RepeatedRunTest, testing::ValuesIn(repeatCases()),
                         [](const testing::TestParamInfo<RepeatCase>& paramInfo) {
                             return paramInfo.param.name;
                         });

}  // namespace

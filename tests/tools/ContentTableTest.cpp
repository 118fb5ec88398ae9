#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "assetgen/SoundSteps.h"
#include "assets/QuorvaleAssets1x.h"
#include "assets/QuorvaleAssets2x.h"
#include "assets/QuorvaleAssets4x.h"
#include "assets/QuorvaleContent.h"
#include "assets/QuorvaleSounds.h"
#include "support/TestOutput.h"
#include "tools/ToolTestPaths.h"

namespace {

namespace fs = std::filesystem;

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

TEST(ContentTable, TheDataFolderHoldsWhatTheTableListsAndNothingElse) {
    EXPECT_EQ(joined(assetgen::contentFaults(tooltest::data())), "");
}

// Each way the data folder can part from the table, on a copy of the shipped data: the generator's
// first step names the file and refuses to build.
TEST(ContentTable, EachDisagreementOfTheDataFolderWithTheTableIsNamed) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
        const char* fault;
    };
    auto write = [](const fs::path& file) { std::ofstream(file) << "{}"; };
    const Case cases[] = {
        {"a level without its score",
         [](const fs::path& d) { fs::remove(d / "levels" / "level3Score.json"); },
         "level 3 has no levels/level3Score.json"},
        {"a level without its backing",
         [](const fs::path& d) { fs::remove(d / "arrangements" / "level5.json"); },
         "level 5 has no arrangements/level5.json"},
        {"a score of no level", [&](const fs::path& d) { write(d / "levels" / "level9Score.json"); },
         "levels/level9Score.json is the score of no level of the content table"},
        {"a backing of no level", [&](const fs::path& d) { write(d / "arrangements" / "level9.json"); },
         "arrangements/level9.json makes a sound the content table does not list"},
        {"a sound the table does not list",
         [&](const fs::path& d) { write(d / "effects" / "harmonics.json"); },
         "effects/harmonics.json makes a sound the content table does not list"},
        {"a sound of the table with no data",
         [](const fs::path& d) { fs::remove(d / "effects" / "trill.json"); },
         "no data makes the sound \"trill\""},
        {"a sound made twice", [&](const fs::path& d) { write(d / "arrangements" / "trill.json"); },
         "the sound \"trill\" is made twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchDir scratch("content-table");
        ASSERT_TRUE(scratch.made());
        const fs::path data = scratch.path() / "data";
        fs::create_directories(data);
        for (const char* folder : {"levels", "arrangements", "effects"})
            fs::copy(tooltest::data() / folder, data / folder, fs::copy_options::recursive);
        ASSERT_EQ(joined(assetgen::contentFaults(data)), "");
        c.change(data);
        const std::string faults = joined(assetgen::contentFaults(data));
        EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
        EXPECT_THROW(assetgen::checkContent({data, scratch.path() / "out"}), std::runtime_error);
    }
}

// What the generator wrote is what the catalogues load: every file they name, and no file they
// do not (an atlas, a sound or a score made for nothing, or one the game asks for and lacks).
TEST(ContentTable, TheGeneratedAssetsAreExactlyWhatTheCataloguesName) {
    const fs::path assets = tooltest::assets();
    std::set<std::string> named, made;
    for (const platform::AssetCatalogue* c :
         {&QuorvaleSounds, &QuorvaleAssets1x, &QuorvaleAssets2x, &QuorvaleAssets4x})
        for (const platform::AssetEntry& e : c->entries) named.insert(e.path);
    for (const char* folder : {"atlases", "sounds", "scores"})
        for (const fs::directory_entry& e : fs::directory_iterator(assets / folder))
            made.insert(std::string(folder) + "/" + e.path().filename().string());
    EXPECT_EQ(made, named);
    // And the catalogues are the table's: its sounds, two tracks and a score a level, its atlases.
    std::size_t atlases = 0;
    for (const auto& row : QuorvaleContent::ATLASES) atlases += static_cast<std::size_t>(row.count);
    EXPECT_EQ(named.size(),
              QuorvaleContent::SOUNDS.size() + 3 * QuorvaleContent::LEVELS.size() + 2 * atlases);
}

}  // namespace

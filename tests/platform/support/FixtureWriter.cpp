/*
 * Writes a small tree of atlases, sounds and a score, and builds the catalogues that name its
 * files. writeFixtureAssets paints each atlas from coloured boxes, with XML regions to match, and
 * encodes generated tones; the catalogue functions repeat the same relative paths, so a renamed
 * file must change in both places. A disabled test runs the writer on a directory taken from the
 * environment.
 */
#include "platform/support/FixtureWriter.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/support/AudioFixtures.h"

namespace testsupport {

namespace {

// A filled rectangle in atlas pixels. It must lie wholly inside the atlas, since painting does not
// clip it.
struct Box {
    int x, y, w, h;
    std::array<std::uint8_t, 4> rgba;
};

// subTextures is finished XML, written as it stands, so its coordinates must be kept in step with
// the boxes by hand.
void writeAtlas(const std::filesystem::path& dir, const std::string& name, int w, int h,
                const std::vector<Box>& boxes, const std::string& subTextures) {
    // Zeroed pixels leave everything outside the boxes fully transparent.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4, 0);
    for (const Box& b : boxes)
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x)
                for (int c = 0; c < 4; ++c) pixels[(static_cast<std::size_t>(y) * w + x) * 4 + c] = b.rgba[c];
    // The PNG writer does not create directories, so this has to come first.
    std::filesystem::create_directories(dir);
    stbi_write_png((dir / (name + ".png")).c_str(), w, h, 4, pixels.data(), w * 4);
    writeText(dir / (name + ".xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\"" + name + ".png\">\n" +
                  subTextures + "</TextureAtlas>\n");
}

}  // namespace

void writeFixtureAssets(const std::filesystem::path& root) {
    auto atlases = root / "atlases";
    // beta's negative frame offsets place its 4x6 pixels 2 from the left and 1 from the top of an
    // 8x8 frame, which leaves 2 clear on the right and 1 below.
    writeAtlas(
        atlases, "Fixture_2x_1", 16, 8, {{0, 0, 8, 8, {255, 0, 0, 255}}, {8, 0, 4, 6, {0, 0, 255, 255}}},
        "  <SubTexture name=\"alpha\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"/>\n"
        "  <SubTexture name=\"beta\" x=\"8\" y=\"0\" width=\"4\" height=\"6\" frameX=\"-2\" frameY=\"-1\" "
        "frameWidth=\"8\" frameHeight=\"8\"/>\n");
    // gamma starts away from the origin, so a reader that ignores x and y would pick up clear
    // pixels.
    writeAtlas(atlases, "Fixture_2x_2", 8, 8, {{2, 2, 6, 4, {0, 255, 0, 255}}},
               "  <SubTexture name=\"gamma\" x=\"2\" y=\"2\" width=\"6\" height=\"4\"/>\n");
    writeAtlas(atlases, "Fixture_2x_3", 4, 4, {{0, 0, 4, 4, {255, 255, 255, 128}}},
               "  <SubTexture name=\"delta\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/>\n");

    auto sounds = root / "sounds";
    // 400 ms of silence plus 5600 ms of tone gives 6 s.
    writeFile(sounds / "fixtureMelody.ogg", encodeOgg(stereoTone(880, 880, 0.4, 5600, 400)));
    // Both parts are joined before encoding, so the file is one stream. 300 ms of 220 Hz is
    // exactly 66 cycles, so the second sine starts from zero where the first one ends.
    auto backing = stereoTone(220, 220, 0.4, 300);
    auto rest = stereoTone(330, 330, 0.4, 5700);
    backing.insert(backing.end(), rest.begin(), rest.end());
    writeFile(sounds / "fixtureBacking.ogg", encodeOgg(backing));
    writeFile(sounds / "fixtureClick.ogg", encodeOgg(stereoTone(1000, 1000, 0.4, 100)));

    // The steps cover an action with text, a null action without samples, and an empty action
    // whose keys come in the other order.
    writeText(root / "scores" / "fixtureScore.json",
              R"({"tempo": 96, "beatActions": [)"
              R"({"activeSamples": [{"name": "xylophone-3-F", "index": 0}], "action": "TUTORIAL:1"},)"
              R"({"activeSamples": [], "action": null},)"
              R"({"action": "", "activeSamples": [{"name": "xylophone-3-Bb", "index": 5}]}]})"
              "\n");
}

platform::AssetCatalogue fixtureSounds() {
    using platform::AssetKind;
    return {"FixtureSounds",
            {{"fixtureMelody", AssetKind::Sound, "sounds/fixtureMelody.ogg"},
             {"fixtureBacking", AssetKind::Sound, "sounds/fixtureBacking.ogg"},
             {"fixtureClick", AssetKind::Sound, "sounds/fixtureClick.ogg"},
             {"fixtureScore", AssetKind::Object, "scores/fixtureScore.json"}}};
}

platform::AssetCatalogue fixtureAtlases2x() {
    using platform::AssetKind;
    platform::AssetCatalogue c{"FixtureAssets2x", {}};
    // Each atlas adds two entries, picture first: i = 1 gives "Fixture_2x_1" for the PNG and
    // "Fixture_2x_1Xml" for the XML.
    for (int i = 1; i <= 3; ++i) {
        std::string name = "Fixture_2x_" + std::to_string(i);
        c.entries.push_back({name, AssetKind::AtlasPicture, "atlases/" + name + ".png"});
        c.entries.push_back({name + "Xml", AssetKind::AtlasDescription, "atlases/" + name + ".xml"});
    }
    return c;
}

// Regenerates the committed fixtures; disabled so ordinary runs only read them.
TEST(FixtureWriter, DISABLED_WriteCommittedFixtures) {
    const char* fixtures = std::getenv("BRISOLEN_FIXTURES");
    // Stops here when the variable is unset, before a path is built from a null pointer.
    ASSERT_NE(fixtures, nullptr);
    writeFixtureAssets(std::filesystem::path(fixtures) / "assets");
}

}  // namespace testsupport

/*
 * Checks the asset catalogues at two depths. The first two tests compare catalogue entries with
 * the expected names, kinds and paths and open no file, so they run on any checkout. The third
 * loads the catalogues through an AssetManager and asks for regions, sounds and a score by name,
 * and it is skipped when the generated pictures are absent. The lookup by name and its null result
 * for an unknown name carry the first two tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "assets/QuorvaleAssets1x.h"
#include "assets/QuorvaleAssets2x.h"
#include "assets/QuorvaleAssets4x.h"
#include "assets/QuorvaleContent.h"
#include "assets/QuorvaleSounds.h"
#include "platform/assets/AssetManager.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundMixer.h"
#include "platform/textures/Texture.h"

using platform::AssetKind;

namespace {

// Every region the screens ask for by name.
const char* const kRegions[] = {
    "marqueeBg",      "marqueeLock",      "marqueeStarOff",
    "marqueeStarOn",  "gestureHand",      "splashEye",
    "brisolenText",   "genericShareIcon", "upgradeItemSeed",
    "upgradeItemSun", "upgradeItemRain",  "upgradeItemMoon",
    "starBase",       "starFill",         "keyboard",
    "arrow",          "seedToken",        "growToken",
    "sunToken",       "rainToken",        "moonToken",
    "stormToken",     "letterRingSpoke",  "lid",
    "irisOverlay",    "sclera",           "moon",
    "cloud",          "rainDrop",
};

// Returns a pointer into the catalogue's own entries, so it is valid only while the catalogue is.
// The first match wins, and an unknown name gives null, which callers must assert on before
// reading the entry.
const platform::AssetEntry* find(const platform::AssetCatalogue& c, const std::string& name) {
    for (const auto& e : c.entries)
        if (e.name == name) return &e;
    return nullptr;
}

std::filesystem::path assetRoot() {
    return platform::AssetManager::defaultRoot();
}

// A single 2x picture stands for the whole generated set. Once it exists the loading test runs,
// and any other missing file then shows up as a failure instead of a skip.
bool realAssetsPresent() {
    return std::filesystem::exists(assetRoot() / "atlases/Quorvale_2x_1.png");
}

}  // namespace

TEST(QuorvaleCataloguesTest, SoundCatalogueHoldsEveryTrackEffectAndScore) {
    const auto& c = QuorvaleSounds;
    // The seven effects and menu tunes, then two tracks and a score for every level.
    EXPECT_EQ(c.entries.size(), 7u + 3u * QuorvaleContent::LEVELS.size());
    // insert().second is false for a name already in the set. Repeats need this check of their own
    // because find() stops at the first match and would never show the second entry.
    std::set<std::string> names;
    for (const auto& e : c.entries) EXPECT_TRUE(names.insert(e.name).second) << "twice: " << e.name;
    for (const char* effect :
         {"clackDrop", "splash1", "splash2", "levelSelector1", "suctionCup", "trill", "incorrect"}) {
        auto* e = find(c, effect);
        ASSERT_TRUE(e) << effect;
        EXPECT_EQ(e->kind, AssetKind::Sound);
        EXPECT_EQ(e->path, std::string("sounds/") + effect + ".ogg");
    }
    // Levels count from 1 and the last one is included, so level 1 gives level1Backing,
    // level1Melody and level1Score.
    for (int n = 1; n <= QuorvaleContent::levelCount(); ++n) {
        std::string level = "level" + std::to_string(n);
        for (const char* track : {"Backing", "Melody"}) {
            auto* e = find(c, level + track);
            ASSERT_TRUE(e) << level + track;
            EXPECT_EQ(e->kind, AssetKind::Sound);
            EXPECT_EQ(e->path, "sounds/" + level + track + ".ogg");
        }
        auto* score = find(c, level + "Score");
        ASSERT_TRUE(score);
        EXPECT_EQ(score->kind, AssetKind::Object);
        EXPECT_EQ(score->path, "scores/" + level + "Score.json");
    }
    // The loading test relies on this absence too: there, playing the same name has to give null.
    EXPECT_FALSE(find(c, "harmonics"));
}

TEST(QuorvaleCataloguesTest, AtlasCataloguesPairPicturesWithDescriptions) {
    struct Case {
        const platform::AssetCatalogue* catalogue;
        int factor;
        int atlases;
    };
    for (Case k :
         {Case{&QuorvaleAssets1x, 1, 1}, Case{&QuorvaleAssets2x, 2, 1}, Case{&QuorvaleAssets4x, 4, 3}}) {
        SCOPED_TRACE(k.catalogue->name);
        EXPECT_EQ(k.catalogue->name, "QuorvaleAssets" + std::to_string(k.factor) + "x");
        // Each atlas takes two entries, its picture and its description, so the three atlases at
        // factor 4 make six: Quorvale_4x_1 to Quorvale_4x_3, each with an Xml partner.
        ASSERT_EQ(k.catalogue->entries.size(), 2u * k.atlases);
        for (int n = 1; n <= k.atlases; ++n) {
            std::string name = "Quorvale_" + std::to_string(k.factor) + "x_" + std::to_string(n);
            auto* picture = find(*k.catalogue, name);
            auto* description = find(*k.catalogue, name + "Xml");
            ASSERT_TRUE(picture && description) << name;
            EXPECT_EQ(picture->kind, AssetKind::AtlasPicture);
            EXPECT_EQ(picture->path, "atlases/" + name + ".png");
            EXPECT_EQ(description->kind, AssetKind::AtlasDescription);
            EXPECT_EQ(description->path, "atlases/" + name + ".xml");
        }
    }
}

// Against the generated assets, once they are built: every factor's atlases
// hold every region at that factor, and the sound catalogue loads whole.
TEST(QuorvaleCataloguesTest, GeneratedAssetsHoldEveryNameTheGameAsksFor) {
    if (!realAssetsPresent()) GTEST_SKIP() << "no generated assets in " << assetRoot();
    struct Case {
        const platform::AssetCatalogue* catalogue;
        int factor;
    };
    for (Case k : {Case{&QuorvaleAssets1x, 1}, Case{&QuorvaleAssets2x, 2}, Case{&QuorvaleAssets4x, 4}}) {
        SCOPED_TRACE(k.catalogue->name);
        // A fresh manager for each factor keeps a region loaded at one factor from answering for
        // an atlas of another that lacks it.
        platform::AssetManager manager;
        manager.setScaleFactor(k.factor);
        manager.setFilesPerStep(100);
        manager.enqueue(*k.catalogue);
        manager.loadQueue(nullptr);
        // The loop body is empty because step() does the work; the lookups below have to wait
        // until it returns false.
        while (manager.step()) {
        }
        for (const char* region : kRegions) {
            auto texture = manager.getTexture(region);
            ASSERT_TRUE(texture) << region;
            EXPECT_DOUBLE_EQ(texture->scale(), k.factor) << region;
        }
    }

    // Declared before the manager, so it is destroyed after it and the pointer handed to
    // setMixer() stays valid for the manager's whole life.
    platform::SoundMixer mixer;
    platform::AssetManager manager;
    manager.setMixer(&mixer);
    manager.setFilesPerStep(100);
    manager.enqueue(QuorvaleSounds);
    manager.loadQueue(nullptr);
    while (manager.step()) {
    }
    for (const auto& e : QuorvaleSounds.entries) {
        // The catalogue also lists the scores, which are Object entries and not sounds; one of
        // them is read through getObject() below.
        if (e.kind != AssetKind::Sound) continue;
        EXPECT_TRUE(manager.getSound(e.name)) << e.name;
    }
    auto score = manager.getObject("level5Score");
    ASSERT_TRUE(score);
    EXPECT_TRUE(score->is_object());
    EXPECT_TRUE(score->contains("tempo"));
    EXPECT_EQ(manager.playSound("harmonics"), nullptr);
    // Starts at position 300, and the channel must report that same position before any playback
    // has moved it.
    auto melody = manager.playSound("level1Melody", 300, 0, {0.0});
    ASSERT_TRUE(melody);
    EXPECT_DOUBLE_EQ(melody->position(), 300);
}

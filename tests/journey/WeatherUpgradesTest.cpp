// The upgrades a player buys show in play: level 7 played in this process
// from a record with "Sun", "Rain" and "Moon" all at one level, to a moment
// where the moon and the rain both show, pictured at the lowest and at the
// highest level and compared by what each effect adds to the screen (the
// pixels that change when it alone is hidden).
//
// Level 7's own rain and moon notes come about four seconds apart, when the
// rain's last clouds are leaving; so the moon is played once more through the
// game view's weather layer, as a caught moon note plays it, while the level's
// own rain is still crossing. What it shows comes from the effects the level
// built from the stored levels when it opened; the played record only picks
// the effect.
//
// Level 7 has no sun: level 2's first sun is pictured the same way.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "database/DatabaseManager.h"
#include "game/model/GameModelEvent.h"
#include "game/model/noteTypeActions/MoonVO.h"
#include "game/model/vo/NoteActionUpdateVO.h"
#include "game/view/animatedElements/AnimatedElementsManager.h"
#include "game/view/animatedElements/Oracle.h"
#include "game/view/animatedElements/environment/EnvironmentManger.h"
#include "game/view/animatedElements/environment/Moon.h"
#include "game/view/animatedElements/environment/Rain.h"
#include "game/view/animatedElements/environment/RainCloud.h"
#include "game/view/animatedElements/environment/Sun.h"
#include "platform/app/Random.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/GLContext.h"
#include "platform/render/Screenshot.h"
#include "store/model/vo/UpgradeHistoryVO.h"
#include "support/GameRun.h"
#include "support/TestOutput.h"

namespace {

const char* const DEVICE = "phone-480x320-ios";
// The visual randomness of the clouds drawn the same in every run (the
// particle systems keep their own).
constexpr std::uint64_t SEED = 7;
// Frames after the level's first rain note. The rain's veil is gone after
// two and a quarter seconds at every level while its clouds cross for two to
// five; the moon is played just before, so the veil darkening the picture
// from then on is the moon's alone. The two are pictured once the moon is in
// at every level, and again when the lowest moon has set (one second and a
// half after its play) and the highest is still up (two and a quarter).
constexpr int MOON_AFTER_RAIN = 100;
constexpr int TOGETHER_AFTER_RAIN = 150;
constexpr int MOON_LASTS_AFTER_RAIN = 200;
// A channel that moves by more than this counts as a changed pixel.
constexpr int THRESHOLD = 24;

void storeUpgrades(int level) {
    DatabaseManager db;
    std::vector<UpgradeHistoryVOPtr> upgrades;
    for (const char* kind : {"Sun", "Rain", "Moon"}) {
        auto u = std::make_shared<UpgradeHistoryVO>();
        u->upgradeType = kind;
        u->level = level;
        upgrades.push_back(u);
    }
    db.updateUserUpgrades(upgrades);
}

using Pixels = std::vector<std::uint8_t>;

// What a part of the picture adds to a frame: the pixels that change when it
// is hidden, and the light it adds there per channel.
struct Footprint {
    int pixels = 0;
    double added[3] = {0, 0, 0};
    // Blue against the mean of red and green in the light added; 1 for a neutral grey.
    double blueRatio() const {
        const double rg = (added[0] + added[1]) / 2;
        return rg > 0 ? added[2] / rg : 0;
    }
    // All the light added, over every channel.
    double light() const { return added[0] + added[1] + added[2]; }
};

Footprint footprint(const Pixels& with, const Pixels& without) {
    Footprint f;
    for (std::size_t i = 0; i + 3 < with.size() && i + 3 < without.size(); i += 4) {
        int d = 0;
        for (std::size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int(with[i + c]) - int(without[i + c])));
        if (d <= THRESHOLD) continue;
        ++f.pixels;
        for (std::size_t c = 0; c < 3; ++c) f.added[c] += int(with[i + c]) - int(without[i + c]);
    }
    return f;
}

// What the weather adds to one frame.
struct Weather {
    Footprint rain;  // the clouds and their drops
    Footprint veil;  // the moon's darkening
    Footprint stars;
    Footprint moon;  // the moon picture, with the eye in front lifted
};

struct LevelSevenRun {
    bool played = false;
    Weather together;   // the moon and the rain at once
    Weather moonLasts;  // a little later
};

Pixels drawn(GameRun& run) {
    run.runtime().render();
    run.runtime().context()->finish();
    return run.runtime().context()->readPixels();
}

// The frame with `part` hidden.
Pixels without(GameRun& run, platform::DisplayObject& part) {
    const bool was = part.visible();
    part.setVisible(false);
    auto pixels = drawn(run);
    part.setVisible(was);
    return pixels;
}

// The frame as drawn, written as `picture`, and what each part of the weather adds to it.
Weather measure(GameRun& run, Rain& rain, Moon& moon, platform::DisplayObject& eye,
                const std::string& picture) {
    EXPECT_TRUE(run.screenshot(testsupport::outputPath(picture).string()));
    const Pixels all = drawn(run);
    Weather w;
    w.rain = footprint(all, without(run, *rain.cloudContainer()));
    w.veil = footprint(all, without(run, *moon.vignette()));
    w.stars = footprint(all, without(run, *moon.stars()));
    // The moon stands behind the eye, which lets little of it through.
    eye.setVisible(false);
    w.moon = footprint(drawn(run), without(run, *moon.moon()));
    EXPECT_TRUE(run.screenshot(testsupport::outputPath("eye-lifted-" + picture).string()));
    eye.setVisible(true);
    return w;
}

// Plays `level` from a record with the weather upgrades at `upgradeLevel`, and
// once its first `noteType` note is caught calls `step` on every frame with
// the frames since, until `step` says it is done. False when that never comes.
bool playLevel(int level, int upgradeLevel, const std::string& noteType,
               const std::function<bool(GameRun&, AnimatedElementsManager&, long)>& step) {
    GameRun run(DEVICE);
    if (!run.ok()) {
        ADD_FAILURE() << run.error();
        return false;
    }
    storeUpgrades(upgradeLevel);
    platform::seedRandom(SEED);
    if (!run.openLevel(level)) {
        ADD_FAILURE() << run.error();
        return false;
    }
    auto model = run.currentModel<GameModel>();
    long caught = -1;
    auto token = model->addEventListener("update", [&](platform::Event& e) {
        auto vo = e.dataAs<NoteActionUpdateVO>();
        if (caught < 0 && vo && vo->type == GameModelEvent::NOTE_ACTION_MODEL_UPDATE && vo->noteActionVO &&
            vo->noteActionVO->noteType == noteType)
            caught = run.frames();
    });
    bool done = false;
    while (!done && run.currentModel<GameModel>() == model && run.frames() < 60L * 200) {
        run.playPerfectly();
        run.frame();
        auto* view = run.gameView();
        auto* layer = view ? view->animatedElementsManager().get() : nullptr;
        if (caught >= 0 && layer) done = step(run, *layer, run.frames() - caught);
    }
    model->removeEventListener("update", token);
    if (!done)
        ADD_FAILURE() << "level " << level << " played no " << noteType << " by frame " << run.frames();
    return done;
}

std::string pictureName(int level, int upgradeLevel, const std::string& moment) {
    return "weather-" + std::string(DEVICE) + "-level" + std::to_string(level) + "-upgrades" +
           std::to_string(upgradeLevel) + "-" + moment + ".png";
}

LevelSevenRun playLevelSeven(int upgradeLevel) {
    LevelSevenRun out;
    out.played =
        playLevel(7, upgradeLevel, "rain", [&](GameRun& run, AnimatedElementsManager& layer, long since) {
            auto* weather = layer.environmentManger().get();
            auto* moon = weather ? dynamic_cast<Moon*>(weather->effect("moon")) : nullptr;
            auto* rain = weather ? dynamic_cast<Rain*>(weather->effect("rain")) : nullptr;
            if (!moon || !rain || !layer.oracle()) {
                ADD_FAILURE() << "level 7 has no moon and rain";
                return true;
            }
            if (since == MOON_AFTER_RAIN) {
                MoonVO caught;
                caught.noteType = "moon";
                weather->animateEnvironment(caught);
            } else if (since == TOGETHER_AFTER_RAIN) {
                out.together = measure(run, *rain, *moon, *layer.oracle(),
                                       pictureName(7, upgradeLevel, "moon-and-rain"));
                int raining = 0, drops = 0;
                for (int i = 0; i < rain->numClouds(); ++i) {
                    raining += rain->cloudAt(i)->isRaining();
                    drops += rain->cloudAt(i)->numDrops();
                }
                std::cout << "weather at upgrade level " << upgradeLevel << ": " << raining << " of "
                          << rain->numClouds() << " clouds raining, " << drops << " drops, "
                          << moon->stars()->numParticles() << " stars, moon alpha " << moon->moon()->alpha()
                          << "\n";
            } else if (since == MOON_LASTS_AFTER_RAIN) {
                out.moonLasts =
                    measure(run, *rain, *moon, *layer.oracle(), pictureName(7, upgradeLevel, "moon-lasts"));
                return true;
            }
            return false;
        });
    for (const auto& [when, w] : {std::pair{"together", out.together}, std::pair{"later", out.moonLasts}})
        std::cout << "weather at upgrade level " << upgradeLevel << " " << when << ": rain " << w.rain.pixels
                  << " px, moon's veil " << w.veil.pixels << " px, stars " << w.stars.pixels << " px, moon "
                  << w.moon.pixels << " px (blue against red and green " << w.moon.blueRatio() << ")\n";
    return out;
}

// What the sun adds to the screen at the height of its play: its beams, and
// its bright veil.
struct SunShot {
    bool played = false;
    Footprint beams, veil;
    int redPixels = 0;  // deep red ones, with the veil lifted
};

// Level 2, pictured as its first sun's beams are at their fullest (they fade in
// from a quarter second and out again from one second).
SunShot playLevelTwo(int upgradeLevel) {
    SunShot out;
    out.played =
        playLevel(2, upgradeLevel, "sun", [&](GameRun& run, AnimatedElementsManager& layer, long since) {
            auto* sun = layer.environmentManger()
                            ? dynamic_cast<Sun*>(layer.environmentManger()->effect("sun"))
                            : nullptr;
            if (!sun) {
                ADD_FAILURE() << "level 2 has no sun";
                return true;
            }
            if (since < 57) return false;
            EXPECT_TRUE(
                run.screenshot(testsupport::outputPath(pictureName(2, upgradeLevel, "sun")).string()));
            // The veil adds its light over the beams, so it is read with them
            // lifted, and their colours with it lifted: the highest sun's veil
            // washes the screen out towards white.
            sun->beams()->setVisible(false);
            out.veil = footprint(drawn(run), without(run, *sun->vignette()));
            sun->beams()->setVisible(true);
            sun->vignette()->setVisible(false);
            const Pixels beams = drawn(run);
            out.beams = footprint(beams, without(run, *sun->beams()));
            for (std::size_t i = 0; i + 3 < beams.size(); i += 4)
                if (beams[i] > 150 && beams[i + 1] < 90 && beams[i + 2] < 90) ++out.redPixels;
            EXPECT_TRUE(run.screenshot(
                testsupport::outputPath("veil-lifted-" + pictureName(2, upgradeLevel, "sun")).string()));
            sun->vignette()->setVisible(true);
            return true;
        });
    std::cout << "weather at upgrade level " << upgradeLevel << " sun: beams " << out.beams.pixels << " px ("
              << out.redPixels << " deep red), bright veil " << out.veil.pixels << " px adding "
              << out.veil.light() << "\n";
    return out;
}

}  // namespace

// Under the sanitizers each test takes forty seconds for what the game
// screen's own tests already play there; they run in the normal build only.
#ifdef __SANITIZE_ADDRESS__
#define SKIP_UNDER_SANITIZERS() GTEST_SKIP() << "runs in the normal build only"
#else
#define SKIP_UNDER_SANITIZERS() (void)0
#endif

TEST(WeatherUpgrades, TheMoonAndTheRainShowAtTheLevelBought) {
    SKIP_UNDER_SANITIZERS();
    const auto low = playLevelSeven(1);
    const auto high = playLevelSeven(5);
    ASSERT_TRUE(low.played && high.played);
    constexpr int SCREEN = 480 * 320;

    // Together: at every level clouds cross the moon's darkened sky, and the
    // highest rain (15 clouds up to two and a half times as large, against 4
    // up to one and a half) covers far more of it.
    for (const auto* run : {&low, &high}) {
        EXPECT_GT(run->together.rain.pixels, SCREEN / 50);
        EXPECT_GT(run->together.veil.pixels, SCREEN / 8);
        EXPECT_GT(run->together.stars.pixels, 0);
        EXPECT_GT(run->together.moon.pixels, SCREEN / 10);
    }
    EXPECT_GT(high.together.rain.pixels, 3 * low.together.rain.pixels / 2);
    // The highest moon is tinted olive: far less blue in the light it adds than the plain one.
    EXPECT_LT(high.together.moon.blueRatio(), low.together.moon.blueRatio() - 0.15);

    // Later: the lowest moon has set, its veil and picture gone; the highest,
    // twice as long, still darkens the screen and streams more stars.
    EXPECT_LT(low.moonLasts.veil.pixels, SCREEN / 100);
    EXPECT_LT(low.moonLasts.moon.pixels, SCREEN / 100);
    EXPECT_GT(high.moonLasts.veil.pixels, SCREEN / 4);
    EXPECT_GT(high.moonLasts.moon.pixels, SCREEN / 10);
    EXPECT_GT(high.moonLasts.stars.pixels, 2 * low.moonLasts.stars.pixels);
}

TEST(WeatherUpgrades, TheSunShowsAtTheLevelBought) {
    SKIP_UNDER_SANITIZERS();
    const auto low = playLevelTwo(1);
    const auto high = playLevelTwo(5);
    ASSERT_TRUE(low.played && high.played);
    constexpr int SCREEN = 480 * 320;
    for (const auto* run : {&low, &high}) EXPECT_GT(run->beams.pixels, SCREEN / 20);
    // The lowest sun's beams alternate a golden yellow and a sand colour, the
    // highest's a deep red and the sand colour.
    EXPECT_LT(low.redPixels, SCREEN / 200);
    EXPECT_GT(high.redPixels, SCREEN / 50);
    // The bright veil rises to 0.35 at the lowest level and to 1 at the highest.
    EXPECT_GT(high.veil.light(), 2 * low.veil.light());
}

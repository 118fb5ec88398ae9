#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "framework/ui/Tutorial.h"
#include "game/model/vo/FrequencyUpdateVO.h"
#include "game/view/animatedElements/Affirmations.h"
#include "game/view/animatedElements/AnimatedElementsManager.h"
#include "game/view/animatedElements/ColorInverter.h"
#include "game/view/animatedElements/HalfToneTorus.h"
#include "game/view/animatedElements/environment/EnvironmentManger.h"
#include "game/view/animatedElements/environment/Moon.h"
#include "game/view/animatedElements/environment/Rain.h"
#include "game/view/animatedElements/environment/Sun.h"
#include "platform/textures/Texture.h"
#include "platform/ui/Label.h"
#include "support/Devices.h"
#include "support/GameRun.h"
#include "support/TestOutput.h"

// The real game played headless by a player who answers every letter on
// time, with pictures taken mid-play at the moments worth looking at: the
// tutorial hand, each weather at work, a torus splash, a colour plane, a
// "+1 FLOW". Each picture is written to test-output as
// game-<device>-level<L>-<moment>.png.

namespace {

using testsupport::outputDir;

// A moment: what shows it, and how many frames after it first shows the picture is taken.
struct Moment {
    std::string name;
    std::function<bool(GameRun&)> shows;
    int after = 0;
};

AnimatedElementsManager* elements(GameRun& run) {
    auto* view = run.gameView();
    return view ? view->animatedElementsManager().get() : nullptr;
}

template <class Effect>
Effect* weather(GameRun& run, const char* type) {
    auto* layer = elements(run);
    return layer && layer->environmentManger()
               ? dynamic_cast<Effect*>(layer->environmentManger()->effect(type))
               : nullptr;
}

const Moment TUTORIAL{"tutorial",
                      [](GameRun& run) {
                          auto* view = run.gameView();
                          return view && view->tutorialHand() && view->tutorialHand()->visible();
                      },
                      20};
const Moment SUN{"sun",
                 [](GameRun& run) {
                     auto* sun = weather<Sun>(run, "sun");
                     return sun && sun->orb()->alpha() > 0.99;
                 },
                 40};
const Moment RAIN{"rain",
                  [](GameRun& run) {
                      auto* rain = weather<Rain>(run, "rain");
                      return rain && rain->vignette()->alpha() > 0.05;
                  },
                  70};
const Moment MOON{"moon",
                  [](GameRun& run) {
                      auto* moon = weather<Moon>(run, "moon");
                      return moon && moon->moon()->alpha() > 0.99;
                  },
                  20};
const Moment COLOUR_PLANE{
    "colour-plane",
    [](GameRun& run) {
        auto* layer = elements(run);
        if (!layer || !layer->colorInverter() || layer->colorInverter()->numChildren() == 0) return false;
        auto* plane = layer->colorInverter()->getChildAt(0);
        return plane->visible() && plane->alpha() > 0.99;
    },
    30};
const Moment FLOW{"plus-one-flow",
                  [](GameRun& run) {
                      auto* layer = elements(run);
                      if (!layer || !layer->affirmations()) return false;
                      const auto& label = layer->affirmations()->label();
                      return label && label->visible() && label->text() == "+1 FLOW";
                  },
                  40};

struct Case {
    std::string device;
    int level;
    std::vector<Moment> moments;
    bool torusSplash;  // a torus mode that splashes colour, with the treble loud
};

std::string caseName(const testing::TestParamInfo<std::tuple<std::string, int>>& info) {
    return testsupport::caseNameOf(std::get<0>(info.param) + "_level" +
                                   std::to_string(std::get<1>(info.param)));
}

class GameScreenScreenshotTest : public testing::TestWithParam<std::tuple<std::string, int>> {};

}  // namespace

TEST_P(GameScreenScreenshotTest, MidPlayMoments) {
    const auto& [device, level] = GetParam();
    std::vector<Moment> moments;
    bool torusSplash = false;
    if (level == 1) moments = {TUTORIAL, FLOW};
    if (level == 2) moments = {SUN, RAIN, COLOUR_PLANE, FLOW}, torusSplash = true;
    if (level == 7) moments = {MOON, COLOUR_PLANE};

    GameRun run(device);
    ASSERT_TRUE(run.ok()) << run.error();
    ASSERT_TRUE(run.openLevel(level)) << run.error();
    auto model = run.currentModel<GameModel>();
    ASSERT_TRUE(model);
    // Played mostly undrawn, as the benchmark plays up to its stretch: a picture made
    // behind the curtain must not wait for the first frame that shows it to go up.
    const long uploadsAtStart = platform::Texture::uploadCount();

    // The torus splashes colour in modes 3, 4 and 8 to 10 on each loud treble report.
    int splashes = 0;
    long splashFrame = -1;
    auto token = model->addEventListener("update", [&](platform::Event& e) {
        auto vo = e.dataAs<FrequencyUpdateVO>();
        if (!vo || vo->type != "frequencyFerretUpdate" || !vo->frequencyFerretVO ||
            vo->frequencyFerretVO->name != "ultraHigh")
            return;
        auto* layer = elements(run);
        const int mode = layer && layer->halfToneTorus() ? layer->halfToneTorus()->mode() : 0;
        if (mode == 3 || mode == 4 || (mode >= 8 && mode <= 10)) {
            ++splashes;
            if (splashFrame < 0) splashFrame = run.frames();
        }
    });

    const std::string prefix = "game-" + device + "-level" + std::to_string(level) + "-";
    std::vector<long> seen(moments.size(), -1);
    std::vector<bool> shot(moments.size(), false);
    bool splashShot = false;
    auto allShot = [&] {
        for (bool s : shot)
            if (!s) return false;
        return !torusSplash || splashShot;
    };
    while (!allShot() && run.currentModel<GameModel>() == model && run.frames() < 60L * 200) {
        // The tutorial's hand waits for the answer: it is answered once its picture is taken.
        run.playPerfectly(level != 1 || shot[0]);
        run.frame();
        for (std::size_t i = 0; i < moments.size(); ++i) {
            if (seen[i] < 0 && moments[i].shows(run)) seen[i] = run.frames();
            if (seen[i] >= 0 && !shot[i] && run.frames() >= seen[i] + moments[i].after) {
                shot[i] = run.screenshot((outputDir() / (prefix + moments[i].name + ".png")).string());
                EXPECT_TRUE(shot[i]);
                // Batches moved past what they do not overlap change no pixel.
                const auto moved = run.drawnPixels(true), inOrder = run.drawnPixels(false);
                ASSERT_FALSE(moved.empty());
                EXPECT_TRUE(moved == inOrder)
                    << moments[i].name << ": the frame differs from one drawn in order";
            }
        }
        if (torusSplash && !splashShot && splashFrame >= 0 && run.frames() >= splashFrame + 8)
            splashShot = run.screenshot((outputDir() / (prefix + "torus-splash.png")).string());
    }
    model->removeEventListener("update", token);
    EXPECT_EQ(platform::Texture::uploadCount() - uploadsAtStart, 0) << "pictures sent during play";
    for (std::size_t i = 0; i < moments.size(); ++i)
        EXPECT_GE(seen[i], 0) << moments[i].name << " never showed";
    if (torusSplash) {
        EXPECT_GT(splashes, 0) << "no loud treble report reached a splashing torus";
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, GameScreenScreenshotTest,
                         testing::Combine(testing::Values("desktop", "phone-480x320-ios", "phone-960x640-ios",
                                                          "tablet-1280x800-android", "tablet-2048x1536-ios"),
                                          testing::Values(1, 2, 7)),
                         caseName);

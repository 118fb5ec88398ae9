#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "assets/Assets.h"
#include "assets/QuorvaleAssets2x.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/Environment.h"
#include "platform/app/Random.h"
#include "platform/display/Stage.h"
#include "support/GameAtlases.h"

namespace eyetest {

// A 568 x 320 stage at content scale 2 with the generated 2x atlas loaded, and
// a random source that answers 0.5 (the middle of every range) unless scripted.
class EyeFixture : public testing::Test {
public:
    static constexpr int W = 568, H = 320, S = 2;

protected:
    void SetUp() override {
        auto& env = platform::Environment::current();
        saved_ = env;
        env.contentScaleFactor = S;
        stage_ = platform::make<platform::Stage>(W, H);
        env.stage = stage_;
        platform::setRandomSource([] { return 0.5; });
        if (!std::filesystem::exists(Assets::MANAGER.root() / "atlases/Quorvale_2x_1.png")) {
            GTEST_SKIP() << "no generated assets in " << Assets::MANAGER.root();
        }
        testsupport::useGameAtlases(S);
    }
    void TearDown() override {
        platform::setRandomSource(nullptr);
        platform::Environment::current() = saved_;
    }
    void script(std::vector<double> values, double fill = 0.5) {
        auto queue = std::make_shared<std::deque<double>>(values.begin(), values.end());
        platform::setRandomSource([queue, fill] {
            if (queue->empty()) return fill;
            double v = queue->front();
            queue->pop_front();
            return v;
        });
    }
    // Advances the scheduler by `seconds` in equal frames of at most 1/60 s.
    static void run(double seconds) {
        const int frames = std::max(1, static_cast<int>(std::ceil(seconds * 60 - 1e-9)));
        for (int i = 0; i < frames; ++i) platform::Juggler::main().advanceTime(seconds / frames);
    }

    platform::Environment saved_;
    std::shared_ptr<platform::Stage> stage_;
};

}  // namespace eyetest

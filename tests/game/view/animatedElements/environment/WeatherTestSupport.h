#pragma once

#include <memory>

#include "assets/Assets.h"
#include "assets/QuorvaleAssets1x.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/Environment.h"
#include "platform/display/Stage.h"
#include "support/GameAtlases.h"

namespace weathertest {

// A 512 x 384 stage at factor 1 that the layout utilities see, the factor-1
// atlases loaded, and an empty frame scheduler before and after.
class WeatherScope {
public:
    WeatherScope() : stage(platform::make<platform::Stage>(512, 384)) {
        auto& env = platform::Environment::current();
        _oldStage = env.stage;
        _oldFactor = env.contentScaleFactor;
        env.stage = stage;
        env.contentScaleFactor = 1;
        testsupport::useGameAtlases(1);
        platform::TweenKit::killAll();
        platform::Juggler::main().purge();
    }
    ~WeatherScope() {
        stage->removeChildren(0, -1, true);
        platform::TweenKit::killAll();
        platform::Juggler::main().purge();
        auto& env = platform::Environment::current();
        env.stage = _oldStage;
        env.contentScaleFactor = _oldFactor;
    }
    WeatherScope(const WeatherScope&) = delete;
    WeatherScope& operator=(const WeatherScope&) = delete;

    // Advances stage and scheduler together for `seconds`, in frames of dt.
    template <class EachFrame>
    void run(double seconds, EachFrame&& eachFrame, double dt = 1.0 / 60) {
        for (double t = 0; t < seconds - 1e-9; t += dt) {
            stage->advanceTime(dt);
            platform::Juggler::main().advanceTime(dt);
            eachFrame();
        }
    }
    void run(double seconds, double dt = 1.0 / 60) {
        run(
            seconds, [] {}, dt);
    }

    std::shared_ptr<platform::Stage> stage;

private:
    std::weak_ptr<platform::Stage> _oldStage;
    double _oldFactor = 1;
};

}  // namespace weathertest

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/Assets.h"
#include "assets/QuorvaleAssets1x.h"
#include "core/QuorvaleTheme.h"
#include "framework/consts/QuorvaleConsts.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/Environment.h"
#include "platform/display/Stage.h"
#include "platform/ui/Theme.h"
#include "support/GameAtlases.h"

namespace viewtest {

struct Device {
    const char* name;
    const char* os;
    const char* manufacturer;
    bool desktop;
};
inline const Device DESKTOP{"desktop", "Linux 6.1", "Linux", true};
inline const Device PHONE{"iPhone", "iPhone OS 16.0", "iOS", false};
inline const Device TABLET{"Android tablet", "Android 13", "Android Linux", false};

// The game screen's surroundings for one component: the built atlases (at
// factor 1) in the game's asset manager, the game's theme, a 512 x 384 stage
// and a device. Everything global is put back afterwards.
class GameViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadAtlases();
        savedTheme_ = platform::Theme::current();
        platform::Theme::setCurrent(std::make_shared<QuorvaleTheme>());
        stage_ = platform::make<platform::Stage>(512, 384);
        platform::Environment::current().stage = stage_;
        useDevice(DESKTOP);
    }
    void TearDown() override {
        if (stage_) stage_->removeChildren(0, -1, true);
        platform::Theme::setCurrent(savedTheme_);
        QuorvaleConsts::setWebModeForTests(std::nullopt);
        platform::Environment::current() = savedEnvironment_;
    }

    static void loadAtlases() { testsupport::useGameAtlases(1); }
    static void useDevice(const Device& device) {
        platform::Environment::current().os = device.os;
        platform::Environment::current().manufacturer = device.manufacturer;
        QuorvaleConsts::setWebModeForTests(device.desktop);
    }
    // One frame as the runtime runs it: the frame event, then the scheduler.
    void frame(double dt) {
        stage_->advanceTime(dt);
        platform::Juggler::main().advanceTime(dt);
    }

    platform::Environment savedEnvironment_ = platform::Environment::current();
    std::shared_ptr<platform::Theme> savedTheme_;
    std::shared_ptr<platform::Stage> stage_;
};

}  // namespace viewtest

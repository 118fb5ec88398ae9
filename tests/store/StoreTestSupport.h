#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "assets/QuorvaleAssets1x.h"
#include "assets/QuorvaleAssets2x.h"
#include "assets/QuorvaleAssets4x.h"
#include "core/QuorvaleTheme.h"
#include "database/DatabaseManager.h"
#include "database/UserGameDataVO.h"
#include "framework/consts/QuorvaleConsts.h"
#include "framework/core/TestSceneRoot.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/Environment.h"
#include "platform/app/Random.h"
#include "platform/app/TouchProcessor.h"
#include "platform/display/Perspective.h"
#include "platform/display/Stage.h"
#include "platform/storage/StoreCodec.h"
#include "platform/support/GLTestSupport.h"
#include "platform/ui/TextButton.h"
#include "platform/ui/Theme.h"
#include "store/controller/StoreController.h"
#include "store/model/StoreModel.h"
#include "store/view/StoreView.h"
#include "support/FlowerRecords.h"
#include "support/GameAtlases.h"
#include "support/Snapshot.h"
#include "support/StoreSandbox.h"

namespace storetest {

// A flower as the garden model would describe it, different for each index:
// 3 to 8 petals of 44 to 99 points, colours round the wheel. Level 0 gives
// each flower other upgrade levels, as an inventory gathered over time has.
inline FlowerVOPtr makeFlower(int index, int level = 1, int accuracy = 80) {
    if (level == 0) level = 1 + (index + 2) % 5;
    const int colors[] = {0xC0306A, 0x3060C0, 0xE0A020, 0x30A060, 0x9040C0, 0xE05030, 0x20A0C0};
    return testsupport::FlowerRecord()
        .petals(3 + index % 6)
        .levels(level)
        .accuracy(accuracy)
        .orbit(192, 192)
        .receptacle(5 + index % 4, 0x8A5A10)
        .petalSize(10 + (index * 7) % 30, 44 + (index * 11) % 56)
        .petalColor(colors[index % 7])
        .petal([index](PetalVO& petal) {
            petal.polyRotationRadians = 0.3 * index;
            petal.fractal = index % 2 == 0;
        });
}

struct Upgrade {
    const char* kind;
    int level;
};

// The store's surroundings: its own player record file, the shared GL context,
// a device's logical stage and content scale with the atlases of that scale,
// the game's theme, repeatable flower shapes, and the root's side of the scene
// protocol. Everything global is put back afterwards.
class StoreFixture : public StoreSandbox {
protected:
    // A child process that the kill test starts works on the parent's record.
    static const char* killChildPipe() { return std::getenv("BRISOLEN_STORE_KILL_CHILD"); }

    void SetUp() override {
        if (killChildPipe()) {
            if (const char* data = std::getenv("BRISOLEN_STORE_KILL_DATA")) setenv("XDG_DATA_HOME", data, 1);
            platform::LocalStore::forgetOpenStores();
        } else {
            StoreSandbox::SetUp();
        }
        ASSERT_NE(gltest::context(), nullptr);
        if (!std::filesystem::exists(Assets::MANAGER.root() / "atlases"))
            GTEST_SKIP() << "no generated assets in " << Assets::MANAGER.root();
        saved_ = platform::Environment::current();
        savedTheme_ = platform::Theme::current();
        platform::Theme::setCurrent(std::make_shared<QuorvaleTheme>());
        auto engine = std::make_shared<std::mt19937>(4321);
        platform::setRandomSource([engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); });
        // Petal detail follows the stored benchmark: the richest, as on a fast device.
        DatabaseManager().updateBenchmark(5000);
        useDevice("desktop");
    }
    void TearDown() override {
        closeStore();
        if (stage_) stage_->removeChildren(0, -1, true);
        platform::setRandomSource(nullptr);
        platform::Theme::setCurrent(savedTheme_);
        QuorvaleConsts::setWebModeForTests(std::nullopt);
        platform::Environment::current() = saved_;
        if (!killChildPipe()) StoreSandbox::TearDown();
    }

    // The logical stage and scale factor the game picks for the device: the
    // desktop's 512 x 384 at twice its size; otherwise 1 up to 480 pixels wide,
    // 4 above 1536, else 2, the stage being the screen divided by the factor.
    void useDevice(const std::string& name) {
        const platform::DeviceProfile* profile = platform::DeviceProfile::find(name);
        ASSERT_NE(profile, nullptr) << name;
        auto& env = platform::Environment::current();
        if (profile->isDesktop()) {
            factor_ = 2;
            stageW_ = 512;
            stageH_ = 384;
            env.os = "Linux 6.1";
            env.manufacturer = "Linux";
        } else {
            factor_ = profile->screenWidth <= 480 ? 1 : profile->screenWidth > 1536 ? 4 : 2;
            stageW_ = profile->screenWidth / factor_;
            stageH_ = profile->screenHeight / factor_;
            env.os = profile->os;
            env.manufacturer = profile->manufacturer;
        }
        QuorvaleConsts::setWebModeForTests(profile->isDesktop());
        env.contentScaleFactor = factor_;
        stage_ = platform::make<platform::Stage>(stageW_, stageH_);
        env.stage = stage_;
        touches_.setStage(stage_);
        platform::Perspective::setCurrent(platform::Perspective::forStage(stageW_, stageH_));
        testsupport::useGameAtlases(factor_);
    }

    // Writes the record the store opens on: flowers made by makeFlower(0..n-1).
    static void seed(int flowers, int currency, const std::vector<Upgrade>& upgrades = {}, int level = 1) {
        DatabaseManager db;
        db.updateTogether([&] {
            std::vector<FlowerVOPtr> made;
            for (int i = 0; i < flowers; ++i) made.push_back(makeFlower(i, level));
            db.updateUserIntenvory(testsupport::inventoryOf(made));
            db.updateUserCurrency(currency);
            std::vector<UpgradeHistoryVOPtr> list;
            for (const Upgrade& u : upgrades) {
                auto entry = std::make_shared<UpgradeHistoryVO>();
                entry->upgradeType = u.kind;
                entry->level = u.level;
                list.push_back(entry);
            }
            db.updateUserUpgrades(list);
        });
    }

    // What a new run would read from the record file, decoded from the disk
    // without touching the record this run has open.
    struct Stored {
        int currency = 0;
        std::vector<int> petalHeights;  // one per flower, in stored order
        std::vector<std::pair<std::string, int>> upgrades;
        bool operator==(const Stored&) const = default;
    };
    static Stored readStored(const std::filesystem::path& file) {
        Stored s;
        auto properties = platform::StoreCodec::decode(readFile(file));
        auto record = std::dynamic_pointer_cast<UserGameDataVO>(properties["dataVO"]);
        EXPECT_TRUE(record) << "the record reads back typed";
        if (!record) return s;
        s.currency = record->totalCurrency;
        for (const auto& entry : record->inventory)
            s.petalHeights.push_back(entry && entry->flowerData && entry->flowerData->petalVO
                                         ? entry->flowerData->petalVO->height
                                         : -1);
        for (const auto& u : record->upgrades) s.upgrades.emplace_back(u->upgradeType, u->level);
        return s;
    }
    Stored readBack() const { return readStored(dataDir() / "userGameDataVO.json"); }

    // The store as the results screen hands it to the root, on the stage.
    void openStore() {
        root_.switchScene(std::make_shared<StoreController>(), std::make_shared<StoreModel>());
        stage_->addChild(root_.sceneContainer()->sharedFromThis());
        model_ = std::dynamic_pointer_cast<StoreModel>(root_.currentModel());
        view_ = std::dynamic_pointer_cast<StoreView>(root_.sceneContainer()->getChildAt(0)->sharedFromThis());
        ASSERT_TRUE(model_ && view_);
    }
    void closeStore() {
        if (view_ && !view_->isDisposed()) view_->close();
        view_.reset();
        model_.reset();
    }

    void frame(double dt = 1.0 / 60) {
        stage_->advanceTime(dt);
        platform::Juggler::main().advanceTime(dt);
    }
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) frame();
    }
    static void press(platform::TextButton& button) {
        button.press();
        button.release(true);
    }
    // A real touch, so that untouchable objects are passed over.
    void tapCentreOf(const platform::DisplayObject& object) {
        auto b = object.getBounds(nullptr);
        touches_.pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        touches_.pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    }

    // The stage in the device's pixels, written as store-<name>.png.
    testsupport::RgbaImage shoot(const std::string& name) {
        return testsupport::snapshot(
            *stage_,
            {static_cast<double>(stageW_), static_cast<double>(stageH_), static_cast<double>(factor_)},
            "store-" + name + ".png");
    }

    platform::Environment saved_;
    std::shared_ptr<platform::Theme> savedTheme_;
    std::shared_ptr<platform::Stage> stage_;
    platform::TouchProcessor touches_;
    int factor_ = 2, stageW_ = 512, stageH_ = 384;
    Journal journal_;
    TestSceneRoot root_{journal_};
    StoreModelPtr model_;
    StoreViewPtr view_;
};

}  // namespace storetest

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/ui/Backgrounder.h"
#include "framework/utils/ImageUtils.h"
#include "game/model/gardenModel/GardenModel.h"
#include "game/model/vo/LevelResultsVO.h"
#include "levelSelector/controller/LevelSelectorController.h"
#include "levelSelector/model/LevelHistoryVO.h"
#include "levelSelector/model/LevelSelectorModel.h"
#include "platform/display/Button.h"
#include "platform/display/Quad.h"
#include "platform/native/AdvertExtension.h"
#include "platform/native/SharingExtension.h"
#include "platform/text/TextField.h"
#include "platform/ui/TextButton.h"
#include "results/controller/ResultsController.h"
#include "results/model/ResultsModel.h"
#include "rings/Wendrilla.h"
#include "splash/controller/SplashController.h"
#include "splash/model/SplashModel.h"
#include "splash/view/SplashView.h"
#include "store/StoreTestSupport.h"
#include "support/Devices.h"
#include "support/NativeDoubles.h"

namespace {

using platform::DisplayObject;
using platform::Rectangle;

// What the player reads and touches on a menu, gathered from the display tree
// in drawing order, each with its bounds on the stage.
struct Shown {
    enum class Kind { Text, Button, Picture } kind;
    const DisplayObject* object;
    Rectangle bounds;
    std::string what;                       // the text, or the kind of picture
    double emPixels = 0;                    // texts and labelled buttons: the type's size in physical pixels
    const DisplayObject* button = nullptr;  // the button a picture or text belongs to
};

std::string describe(const Shown& s) {
    std::ostringstream out;
    out << (s.kind == Shown::Kind::Text     ? "text \""
            : s.kind == Shown::Kind::Button ? "button \""
                                            : "picture ")
        << s.what << (s.kind == Shown::Kind::Picture ? "" : "\"") << " at " << s.bounds.x << "," << s.bounds.y
        << " " << s.bounds.width << "x" << s.bounds.height;
    return out.str();
}

// The size of a point of `object` on the stage, along y.
double stageScaleOf(const DisplayObject& object, const DisplayObject* stage) {
    const platform::Matrix m = object.getTransformationMatrix(stage);
    return std::hypot(m.c, m.d);
}

// Walks what is drawn (visible and not fully transparent), skipping the
// backdrops, which lie under everything by design: the scene backgrounds and
// the splash's rings.
void gather(const DisplayObject& object, const DisplayObject* stage, int factor, const DisplayObject* button,
            std::vector<Shown>& out) {
    if (!object.visible() || object.alpha() <= 0) return;
    if (dynamic_cast<const Backgrounder*>(&object) || dynamic_cast<const Wendrilla*>(&object)) return;
    const Rectangle bounds = object.getBounds(stage);
    if (auto* text = dynamic_cast<const platform::TextField*>(&object)) {
        if (!text->text().empty())
            out.push_back({Shown::Kind::Text, &object, bounds, text->text(),
                           text->format().fontSize * stageScaleOf(object, stage) * factor, button});
        return;
    }
    if (auto* textButton = dynamic_cast<const platform::TextButton*>(&object)) {
        const platform::TextField* label = textButton->labelField();
        out.push_back({Shown::Kind::Button, &object, bounds, textButton->label(),
                       label && !textButton->label().empty()
                           ? label->format().fontSize * stageScaleOf(object, stage) * factor
                           : 0});
        return;
    }
    if (dynamic_cast<const platform::Button*>(&object)) {
        out.push_back({Shown::Kind::Button, &object, bounds, "(image button)", 0});
        button = &object;
    }
    if (dynamic_cast<const platform::Image*>(&object)) {
        if (!button) out.push_back({Shown::Kind::Picture, &object, bounds, "image", 0, nullptr});
        return;
    }
    if (auto* container = dynamic_cast<const platform::DisplayObjectContainer*>(&object))
        for (const auto& child : container->children()) gather(*child, stage, factor, button, out);
}

bool overlaps(const Rectangle& a, const Rectangle& b) {
    constexpr double e = 1e-6;
    return a.right() > b.x + e && b.right() > a.x + e && a.bottom() > b.y + e && b.bottom() > a.y + e;
}

bool encloses(const Rectangle& outer, const Rectangle& inner) {
    constexpr double e = 1e-6;
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.right() <= outer.right() + e &&
           inner.bottom() <= outer.bottom() + e;
}

// The rules a menu's layout keeps, on any screen:
// - no two texts (labels and the labels of buttons) overlap;
// - a text or a button lies on a picture entirely, drawn above it (a card, a
//   tile, a panel), or clear of it: never half over an icon or a neighbour;
// - every text is drawn at least 9 physical pixels to the em;
// - everything lies on the stage.
void expectReadableLayout(const std::vector<Shown>& shown, double stageW, double stageH) {
    constexpr double kSmallestEmPixels = 9;
    const Rectangle stage{0, 0, stageW, stageH};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Shown& a = shown[i];
        EXPECT_TRUE(encloses(stage, a.bounds)) << describe(a) << " leaves the stage";
        if (a.kind == Shown::Kind::Picture) continue;
        if (a.emPixels > 0) {
            EXPECT_GE(a.emPixels, kSmallestEmPixels) << describe(a) << " is too small to read";
        }
        for (std::size_t j = 0; j < shown.size(); ++j) {
            const Shown& b = shown[j];
            if (j == i || !overlaps(a.bounds, b.bounds)) continue;
            if (b.kind != Shown::Kind::Picture) {
                if (j > i) ADD_FAILURE() << describe(a) << " runs into " << describe(b);
                continue;
            }
            if (b.button && b.button == a.object) continue;
            if (!encloses(b.bounds, a.bounds))
                ADD_FAILURE() << describe(a) << " runs into " << describe(b);
            else if (j > i)
                ADD_FAILURE() << describe(a) << " is hidden under " << describe(b);
        }
    }
}

// The four menu scenes on each device profile, at rest: the layout test over
// their display trees, and a screenshot of each written as
// menu-<device>-<scene>.png under test-output.
class MenuLayoutTest : public storetest::StoreFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        platform::AdvertExtension::setInstance(ads_);
        platform::SharingExtension::setInstance(sharing_);
    }
    void TearDown() override {
        platform::AdvertExtension::setInstance(nullptr);
        platform::SharingExtension::setInstance(nullptr);
        StoreFixture::TearDown();
    }

    // A player seven levels in: every accuracy a tile can show, from none to a
    // perfect one, and the last level locked.
    static void seedHistory() {
        const int accuracies[] = {100, 0, 74, 75, 88, 5, 99};
        std::vector<LevelHistoryVOPtr> history;
        for (int level = 1; level <= 7; ++level) {
            auto entry = std::make_shared<LevelHistoryVO>();
            entry->level = level;
            entry->accuracy = accuracies[level - 1];
            entry->isLocked = false;
            entry->visited = true;
            history.push_back(entry);
        }
        DatabaseManager db;
        db.updateTogether([&] {
            db.updateNumVisits(3);
            db.updateUserLevelHistory(history);
        });
    }
    // The longest texts results can show: a perfect level 8.
    static LevelResultsVOPtr perfectLevel() {
        auto vo = std::make_shared<LevelResultsVO>();
        vo->level = 8;
        vo->accuracyPercentage = 100;
        vo->longestStreak = 180;
        vo->flowScore = 10;
        auto garden = std::make_shared<GardenModel>(std::make_shared<platform::EventDispatcher>(),
                                                    ImageUtils::appWidth());
        vo->flowerData = garden->generateFlowerVOVect(8);
        garden->close();
        return vo;
    }

    void show(const OrvaneControllerPtr& controller, const OrvaneModelPtr& model, double seconds) {
        root_.switchScene(controller, model);
        if (!root_.sceneContainer()->parent()) stage_->addChild(root_.sceneContainer()->sharedFromThis());
        run(seconds);
    }
    void check(const std::string& device, const std::string& scene) {
        SCOPED_TRACE(scene);
        std::vector<Shown> shown;
        gather(*stage_, stage_.get(), factor_, nullptr, shown);
        EXPECT_GE(shown.size(), 3u) << "the scene shows its parts";
        expectReadableLayout(shown, stageW_, stageH_);
        testsupport::snapshot(
            *stage_,
            {static_cast<double>(stageW_), static_cast<double>(stageH_), static_cast<double>(factor_)},
            "menu-" + device + "-" + scene + ".png");
    }
    void closeScene() {
        if (auto* view = dynamic_cast<OrvaneView*>(
                root_.sceneContainer()->numChildren() ? root_.sceneContainer()->getChildAt(0) : nullptr))
            if (!view->isDisposed()) view->close();
        platform::TweenKit::killAll();
        platform::Juggler::main().purge();
    }

    std::shared_ptr<FakeAdvertExtension> ads_ = std::make_shared<FakeAdvertExtension>();
    std::shared_ptr<FakeSharingExtension> sharing_ = std::make_shared<FakeSharingExtension>();
};

TEST_P(MenuLayoutTest, TextsNeverOverlapAreLargeEnoughAndStayOnTheStage) {
    const std::string device = GetParam();
    useDevice(device);
    seedHistory();
    SplashView::setSoundPlayer([](const std::string&, double, int, platform::SoundTransform) {
        return std::make_shared<platform::SoundChannel>();
    });

    show(std::make_shared<SplashController>(), std::make_shared<SplashModel>(), 1);
    check(device, "splash");
    closeScene();
    SplashView::setSoundPlayer(nullptr);

    // Past the tiles' entrance.
    show(std::make_shared<LevelSelectorController>(), std::make_shared<LevelSelectorModel>(), 2);
    check(device, "selector");
    closeScene();

    // Past the texts' and stars' entrance; the flowers still grow.
    show(std::make_shared<ResultsController>(), std::make_shared<ResultsModel>(perfectLevel()), 3);
    check(device, "results");
    closeScene();

    // The most the store shows: seven flowers (a second page), a large total,
    // cards locked, open and maxed.
    seed(7, 1234567, {{"Seed", 3}, {"Sun", 5}});
    show(std::make_shared<StoreController>(), std::make_shared<StoreModel>(), 2.5);
    check(device, "store");
}

INSTANTIATE_TEST_SUITE_P(Devices, MenuLayoutTest, ::testing::ValuesIn(testsupport::everyDevice()),
                         [](const auto& info) { return testsupport::caseNameOf(info.param); });

}  // namespace

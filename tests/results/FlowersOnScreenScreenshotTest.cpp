#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/model/vo/LevelResultsVO.h"
#include "game/view/animatedElements/garden/Flower.h"
#include "results/controller/ResultsController.h"
#include "results/model/ResultsModel.h"
#include "results/view/ResultsView.h"
#include "store/StoreTestSupport.h"
#include "support/Devices.h"

namespace {

// A level's flowers on the results and then in the store, grown to their final
// pose, on a desktop and a phone, with the petals cut into 3 strips (a slow
// device's benchmark) and into 6: written as results-<device>-<N>strips-flowers.png
// and store-<device>-<N>strips-flowers.png under test-output. The first flower's four petals put whole
// sides on their pictures' top and left edges, which meet round its centre.
class FlowersOnScreenScreenshotTest : public storetest::StoreFixture,
                                      public ::testing::WithParamInterface<std::tuple<const char*, int>> {};

FlowerVOPtr squareCornered() {
    return testsupport::FlowerRecord()
        .petals(4)
        .levels(1)
        .petalSize(24, 59)
        .receptacle(6, 0x2E5A1A)
        .petal([](PetalVO& p) {
            p.polyRotationRadians = 0.603;
            p.lineThickness = 1.45;
            p.lineColor = 0;
        });
}

TEST_P(FlowersOnScreenScreenshotTest, ResultsAndStoreShowTheFlowersWhole) {
    const auto [device, benchmark] = GetParam();
    useDevice(device);
    DatabaseManager().updateBenchmark(benchmark);
    const std::string name =
        std::string(device) + "-" + std::to_string(benchmark < 1000 ? 3 : 6) + "strips-flowers";
    auto vo = std::make_shared<LevelResultsVO>();
    vo->level = 1;
    vo->accuracyPercentage = 81;
    vo->longestStreak = 9;
    vo->flowScore = 6;
    vo->flowerData = {squareCornered(), storetest::makeFlower(3, 3)};

    testing::internal::CaptureStdout();
    root_.switchScene(std::make_shared<ResultsController>(), std::make_shared<ResultsModel>(vo));
    testing::internal::GetCapturedStdout();
    stage_->addChild(root_.sceneContainer()->sharedFromThis());
    run(3.5);  // faded in, then every row opened and every petal uncurled
    auto* results = dynamic_cast<ResultsView*>(root_.sceneContainer()->getChildAt(0));
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->flowers().size(), 2u);
    for (Flower* flower : results->flowers())
        for (int i = 0; i < flower->numPetals(); ++i) EXPECT_LE(flower->petalAt(i)->petal3D()->bend(), 0);
    testsupport::snapshot(
        *stage_, {static_cast<double>(stageW_), static_cast<double>(stageH_), static_cast<double>(factor_)},
        "results-" + name + ".png");
    results->disposeFlowers();
    results->close();
    platform::TweenKit::killAll();
    platform::Juggler::main().purge();
    stage_->removeChildren(0, -1, true);

    // The store opens on the record the results wrote: the two flowers, the
    // first in the seller, growing again.
    openStore();
    run(2.5);
    ASSERT_EQ(view_->inventoryGallery()->items().size(), 2u);
    shoot(name);
}

INSTANTIATE_TEST_SUITE_P(DevicesAndStrips, FlowersOnScreenScreenshotTest,
                         ::testing::Combine(::testing::Values("desktop", "phone-960x640-ios"),
                                            ::testing::Values(500, 2000)),
                         [](const auto& info) {
                             return testsupport::caseNameOf(std::get<0>(info.param)) + "_benchmark" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace

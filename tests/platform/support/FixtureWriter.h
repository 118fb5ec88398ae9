#pragma once

#include <filesystem>

#include "platform/assets/AssetCatalogue.h"

namespace testsupport {

// The small asset tree the asset tests load (committed under
// tests/fixtures/assets; rewrite it with
// platform_tests --gtest_also_run_disabled_tests --gtest_filter='*WriteCommittedFixtures*'):
//   atlases/Fixture_2x_{1,2,3}.png + .xml  three atlases of a factor-2 set:
//       "alpha" 8x8 px opaque red, "beta" 4x6 px blue trimmed from an 8x8 frame (atlas 1),
//       "gamma" 6x4 px green (atlas 2), "delta" 4x4 px white at half opacity (atlas 3)
//   sounds/fixtureMelody.ogg   6 s: silence, then 880 Hz (amplitude 0.4) from 400 ms
//   sounds/fixtureBacking.ogg  6 s: 220 Hz until 300 ms, then 330 Hz (amplitude 0.4)
//   sounds/fixtureClick.ogg    100 ms of 1 kHz
//   scores/fixtureScore.json   a three-step score
void writeFixtureAssets(const std::filesystem::path& root);

// The catalogues over that tree.
platform::AssetCatalogue fixtureSounds();
platform::AssetCatalogue fixtureAtlases2x();

}  // namespace testsupport

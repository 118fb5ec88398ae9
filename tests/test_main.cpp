#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TestWorld.h"

namespace {

// What a run whose every selected test skipped itself returns, so that ctest
// reports it as skipped (the entries give it as their SKIP_RETURN_CODE).
constexpr int kAllSkipped = 77;

}  // namespace

// Every test binary gets its own fresh data directory, so no run reads a
// player record that another left behind, and every test runs in the same
// clean world (support/TestWorld.h).
int main(int argc, char** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "brisolen-test-XXXXXX").string();
    if (char* dir = mkdtemp(pattern.data())) setenv("XDG_DATA_HOME", dir, 1);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::TestWorld);
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
    if (GTEST_FLAG_GET(list_tests)) return rc;
    const auto* unit = ::testing::UnitTest::GetInstance();
    // A filter that selects nothing proves nothing: a misspelt or stale one must not pass.
    if (unit->test_to_run_count() == 0) {
        std::fprintf(stderr, "no test matches the filter \"%s\"\n", GTEST_FLAG_GET(filter).c_str());
        return 1;
    }
    if (rc == 0 && unit->skipped_test_count() == unit->test_to_run_count()) return kAllSkipped;
    return rc;
}

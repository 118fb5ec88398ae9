#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TestWorld.h"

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
    return rc;
}

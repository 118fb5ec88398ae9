#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/storage/LocalStore.h"

// Gives each test its own data directory and a fresh run of the store: nothing
// opened by an earlier test is seen, and a failing writer never leaks out.
class StoreSandbox : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_DATA_HOME");
        hadOld_ = old != nullptr;
        // Copied because the setenv below may invalidate the pointer from getenv.
        if (old) old_ = old;
        // mkdtemp overwrites the X's in place, so the pattern must be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "brisolen-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        setenv("XDG_DATA_HOME", root_.c_str(), 1);
        platform::LocalStore::forgetOpenStores();
        platform::LocalStore::setFileWriter(nullptr);
    }
    void TearDown() override {
        platform::LocalStore::forgetOpenStores();
        platform::LocalStore::setFileWriter(nullptr);
        if (hadOld_)
            setenv("XDG_DATA_HOME", old_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        // With an error code a failed removal doesn't throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::filesystem::path dataDir() const { return root_ / "brisolen"; }

    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void writeFile(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The text with the first `from` replaced by `to`; a `from` not in it fails the test.
    static std::string replaced(std::string text, const std::string& from, const std::string& to) {
        auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    }
    // Files in the data directory whose names start with the prefix.
    std::vector<std::filesystem::path> filesStartingWith(const std::string& prefix) const {
        std::vector<std::filesystem::path> found;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dataDir(), ec))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
        return found;
    }

private:
    std::filesystem::path root_;
    std::string old_;
    // Tells an unset variable from one set to "", which old_ alone cannot.
    bool hadOld_ = false;
};

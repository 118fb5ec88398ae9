#pragma once

// A player record on disk, written as the game stores it, for runs that must
// not start from a first launch. No test framework here: the benchmarks
// include it too.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/storage/LocalStore.h"
#include "support/TestOutput.h"

namespace testsupport {

// A record under `xdg` whose visit count is not 0 (no calibration), with a
// fixed benchmark and the levels 1 to `openLevels` open.
inline void seedRecord(const std::filesystem::path& xdg, int openLevels = 1, int benchmark = 500) {
    std::filesystem::create_directories(xdg / "brisolen");
    std::ostringstream history;
    for (int level = 1; level <= openLevels; ++level)
        history << (level > 1 ? "," : "")
                << R"({"$class":"com.quorvale.levelSelector.model::LevelHistoryVO","level":)" << level
                << R"(,"accuracy":0,"flow":0,"isLocked":false,"visited":true})";
    std::ofstream(xdg / "brisolen" / "userGameDataVO.json")
        << R"({"dataVO":{"$class":"com.quorvale.database::UserGameDataVO","numVisits":1,"benchmark":)"
        << benchmark << R"(,"totalCurrency":0,"levelUnlock":false,"levelHistory":[)" << history.str()
        << R"(],"upgrades":[],"inventory":[]}})";
}

// A new scratch folder holding such a record, made this process's data folder
// (XDG_DATA_HOME), with no store left open on the one before. Empty when no
// folder can be made. The caller removes it.
inline std::filesystem::path seededDataHome(const std::string& tag, int openLevels, int benchmark) {
    std::filesystem::path dir = scratchDir(tag);
    if (dir.empty()) return {};
    seedRecord(dir, openLevels, benchmark);
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    platform::LocalStore::forgetOpenStores();
    return dir;
}

}  // namespace testsupport

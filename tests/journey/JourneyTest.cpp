// A new player's journey through the whole game, one step per level: each step
// launches the real binary on the record the previous step left, goes from the
// splash to the level, plays it well enough to open the next, takes the
// results' Next, sells every flower and buys every upgrade it can afford in the
// store, and plays on to the level selector. The record is then checked against
// the trades the store reported and the results the level gave.
//
// Environment: BRISOLEN_JOURNEY_DIR (the journey's directory, one per device),
// BRISOLEN_JOURNEY_DEVICE ("desktop" or a device profile) and, for the first
// step, BRISOLEN_FIRST_LAUNCH_RECORD (the record a first launch with its
// calibration left).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/model/GameModelConsts.h"
#include "support/ScriptedPlayer.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const char* const KINDS[] = {"Seed", "Sun", "Rain", "Moon"};
// What each kind costs at its current level (the price of the next level).
const std::map<std::string, std::vector<int>> PRICES = {{"Seed", {100, 300, 800, 1500, 3500}},
                                                        {"Sun", {200, 800, 2000, 5000, 15000}},
                                                        {"Rain", {500, 1500, 5000, 12500, 30000}},
                                                        {"Moon", {1500, 5000, 15000, 50000, 200000}}};
constexpr int LIMIT = scripted::kUpgradeLimit;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

scripted::Device deviceNamed(const std::string& name) {
    if (name.empty() || name == "desktop") return scripted::DESKTOP;
    if (name == "phone-960x640-ios") return scripted::PHONE_960;
    if (name == "phone-480x320-ios") return scripted::PHONE_480;
    ADD_FAILURE() << "no journey for device " << name;
    return scripted::DESKTOP;
}

std::optional<json> readRecord(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    auto parsed = json::parse(in, nullptr, false);
    if (parsed.is_discarded() || !parsed.contains("dataVO")) return std::nullopt;
    return parsed.at("dataVO");
}

std::map<std::string, int> upgradeLevels(const json& data) {
    std::map<std::string, int> levels;
    for (const char* kind : KINDS) levels[kind] = 1;
    for (const auto& u : data.at("upgrades")) levels[u.at("upgradeType").get<std::string>()] = u.at("level");
    return levels;
}

std::string levelsText(const std::map<std::string, int>& levels) {
    std::ostringstream out;
    for (const char* kind : KINDS) out << " " << kind << " " << levels.at(kind);
    return out.str();
}

const json* historyOf(const json& data, int level) {
    for (const auto& entry : data.at("levelHistory"))
        if (entry.at("level") == level) return &entry;
    return nullptr;
}

// One trade as the store reports it on stdout.
struct Trade {
    bool sale = false;
    std::string kind;
    int level = 0;
    int amount = 0;  // the flower's value, or the price paid
    int currency = 0;
};

std::vector<Trade> tradesIn(const std::string& out) {
    std::vector<Trade> trades;
    static const std::regex sold(R"(Store: sold a flower for (-?\d+), currency (-?\d+))");
    static const std::regex bought(R"(Store: bought (\w+) level (\d+) for (\d+), currency (-?\d+))");
    std::istringstream lines(out);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, sold))
            trades.push_back({true, "", 0, std::stoi(m[1]), std::stoi(m[2])});
        else if (std::regex_search(line, m, bought))
            trades.push_back({false, m[1], std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])});
    }
    return trades;
}

// The benchmark every step plays with: the first launch's own figure depends on
// how busy the machine was, and it changes what the levels draw.
constexpr int kJourneyBenchmark = 1500;

// The level and the flowers the results say they stored.
std::optional<std::pair<int, int>> resultsStored(const std::string& out) {
    static const std::regex line(R"(Results stored: level (\d+) flowers (\d+))");
    std::smatch m;
    if (!std::regex_search(out, m, line)) return std::nullopt;
    return std::make_pair(std::stoi(m[1]), std::stoi(m[2]));
}

class JourneyTest : public ::testing::TestWithParam<int> {};

TEST_P(JourneyTest, Step) {
    const int level = GetParam();
#ifdef __SANITIZE_ADDRESS__
    // Under the sanitizers a level runs several times slower: the first two prove the path.
    if (level > 2) GTEST_SKIP() << "levels past 2 run in the normal build only";
#endif
    const std::string deviceName =
        env("BRISOLEN_JOURNEY_DEVICE").empty() ? "desktop" : env("BRISOLEN_JOURNEY_DEVICE");
    const auto device = deviceNamed(deviceName);
    const fs::path journey = env("BRISOLEN_JOURNEY_DIR");
    ASSERT_FALSE(journey.empty()) << "BRISOLEN_JOURNEY_DIR is not set";
    const fs::path from = level == 1 ? fs::path(env("BRISOLEN_FIRST_LAUNCH_RECORD"))
                                     : journey / ("level" + std::to_string(level - 1)) / "record.json";
    auto before = readRecord(from);
    ASSERT_TRUE(before) << "no record from the step before at " << from;
    const std::string tag = "journey " + deviceName + " level " + std::to_string(level);
    if (level == 1) {
        // The first launch: a visit counted and the calibration's figure stored, nothing else.
        EXPECT_EQ(before->at("numVisits"), 1);
        EXPECT_GT(before->at("benchmark").get<int>(), 0);
        EXPECT_EQ(before->at("totalCurrency"), 0);
        std::cout << "journey " << deviceName << " after the first launch: visits " << before->at("numVisits")
                  << " benchmark " << before->at("benchmark") << " history "
                  << before->at("levelHistory").size() << " currency 0; the journey plays with benchmark "
                  << kJourneyBenchmark << "\n";
    }
    // Level 1 joins the history when the level selector first shows; every later
    // level was added by the selector at the end of the step before.
    if (level > 1) {
        ASSERT_TRUE(historyOf(*before, level)) << "level " << level << " is not open: " << before->dump();
    }

    const fs::path dir = journey / ("level" + std::to_string(level));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir / "brisolen");
    if (level == 1) {
        std::ifstream in(from);
        auto record = json::parse(in);
        record["dataVO"]["benchmark"] = kJourneyBenchmark;
        before = record.at("dataVO");
        std::ofstream(dir / "brisolen" / "userGameDataVO.json") << record.dump();
    } else {
        fs::copy_file(from, dir / "brisolen" / "userGameDataVO.json");
    }

    const auto schedule = scripted::schedule(level, scripted::perfect, device.roundButtons);
    const auto expected = scripted::perfectResults(level);
    const int gained = scripted::flowersOfLevel(level);
    const int flowersToSell = static_cast<int>(before->at("inventory").size()) + gained;
    std::vector<scripted::Action> actions;
    const int last = scripted::levelThroughTheStore(actions, device, level, schedule, flowersToSell);
    const fs::path shot = dir / "selector.png";
    auto run = scripted::runBinary(device, actions, dir, last, shot.string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(run.results) << run.out << run.err;
    const auto after = readRecord(dir / "brisolen" / "userGameDataVO.json");
    ASSERT_TRUE(after) << "the record does not load after the step";

    // The level: picked (visited) and played perfectly, which the rules score
    // as every letter right in one streak and full flow.
    scripted::expectResults(run, expected, schedule);
    const auto stored = resultsStored(run.out);
    ASSERT_TRUE(stored) << run.out;
    EXPECT_EQ(stored->first, level);
    EXPECT_EQ(stored->second, gained) << "flowers the results stored";
    // One launch and one press of Start.
    EXPECT_EQ(after->at("numVisits"), before->at("numVisits").get<int>() + 2);
    EXPECT_EQ(after->at("benchmark"), before->at("benchmark"));
    const json* entry = historyOf(*after, level);
    ASSERT_TRUE(entry);
    const json* was = historyOf(*before, level);
    const int wasAccuracy = was ? was->at("accuracy").get<int>() : 0;
    const int wasFlow = was ? was->at("flow").get<int>() : 0;
    EXPECT_EQ(entry->at("visited"), true);
    EXPECT_EQ(entry->at("isLocked"), false);
    EXPECT_EQ(entry->at("accuracy"), std::max(wasAccuracy, expected.accuracy));
    EXPECT_EQ(entry->at("flow"), std::max(wasFlow, static_cast<int>(expected.flow)));
    std::cout << tag << " after the level and its results: accuracy " << entry->at("accuracy") << " flow "
              << entry->at("flow") << " (results " << run.results->accuracy << "% flow " << run.results->flow
              << ") visited " << entry->at("visited") << " flowers gained " << stored->second << "\n";

    // The store: every flower sold, each sale and purchase adding up, and
    // nothing left that the currency could pay for.
    const auto trades = tradesIn(run.out);
    auto levels = upgradeLevels(*before);
    int currency = before->at("totalCurrency");
    int sold = 0, soldFor = 0, paid = 0;
    for (const auto& t : trades) {
        if (t.sale) {
            EXPECT_GT(t.amount, 0) << "a flower sold for nothing";
            currency += t.amount;
            ++sold;
            soldFor += t.amount;
        } else {
            ASSERT_TRUE(PRICES.count(t.kind)) << t.kind;
            EXPECT_EQ(t.level, levels[t.kind] + 1) << t.kind;
            EXPECT_EQ(t.amount, PRICES.at(t.kind).at(static_cast<std::size_t>(levels[t.kind] - 1))) << t.kind;
            levels[t.kind] = t.level;
            currency -= t.amount;
            paid += t.amount;
        }
        EXPECT_EQ(t.currency, currency) << "the reported total after a trade";
    }
    EXPECT_EQ(sold, flowersToSell);
    EXPECT_EQ(after->at("totalCurrency"), currency);
    EXPECT_EQ(currency, before->at("totalCurrency").get<int>() + soldFor - paid);
    EXPECT_TRUE(after->at("inventory").empty()) << after->at("inventory").size() << " flowers left unsold";
    EXPECT_EQ(upgradeLevels(*after), levels);
    for (const char* kind : KINDS) {
        if (levels[kind] >= LIMIT) continue;
        EXPECT_GT(PRICES.at(kind).at(static_cast<std::size_t>(levels[kind] - 1)), currency)
            << kind << " was affordable and not bought";
    }
    std::cout << tag << " after the store: sold " << sold << " for " << soldFor << ", paid " << paid
              << ", currency " << currency << ", upgrades" << levelsText(levels) << ", inventory "
              << after->at("inventory").size() << "\n";

    // The level selector: the next level added and open, the flag cleared.
    const std::size_t open = static_cast<std::size_t>(std::min(level + 1, GameModelConsts::NUM_LEVELS));
    EXPECT_EQ(after->at("levelHistory").size(), open) << after->at("levelHistory").dump();
    EXPECT_EQ(after->at("levelUnlock"), false);
    if (level < GameModelConsts::NUM_LEVELS) {
        const json* next = historyOf(*after, level + 1);
        ASSERT_TRUE(next) << "level " << level + 1 << " was not opened";
        EXPECT_EQ(next->at("isLocked"), false);
    }
    std::cout << tag << " after the level selector: open levels " << after->at("levelHistory").size()
              << " unlock flag " << after->at("levelUnlock") << " visits " << after->at("numVisits") << "\n";

    // The next step starts from this record only when this one held.
    if (!HasFailure()) fs::copy_file(dir / "brisolen" / "userGameDataVO.json", dir / "record.json");
}

INSTANTIATE_TEST_SUITE_P(Levels, JourneyTest, ::testing::Range(1, GameModelConsts::NUM_LEVELS + 1),
                         ::testing::PrintToStringParamName());

}  // namespace

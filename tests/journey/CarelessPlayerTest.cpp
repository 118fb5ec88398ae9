// A careless player: random keys and taps at random moments in every scene,
// many of them on the game's own buttons so that the levels, results and store
// are reached, with the app sent to the background and back and the window
// closed at random moments, then launched again on the same record. Whatever
// happens, the binary ends normally, the record loads, nothing the player won
// goes backwards, and every coin and flower is accounted for by a level's
// stored results, a sale or a purchase.
//
// BRISOLEN_CARELESS_SEEDS="s1,s2,..." replaces the fixed list of seeds and
// BRISOLEN_CARELESS_LAUNCHES the number of launches per seed, to run more.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "database/DatabaseManager.h"
#include "database/UserGameDataVO.h"
#include "game/model/GameModelConsts.h"
#include "platform/storage/LocalStore.h"
#include "platform/storage/StoreCodec.h"
#include "support/FlowerRecords.h"
#include "support/ScriptedPlayer.h"
#include "support/StoreButtons.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<unsigned> seeds() {
    std::vector<unsigned> out;
    if (const char* list = std::getenv("BRISOLEN_CARELESS_SEEDS")) {
        std::stringstream in(list);
        std::string item;
        while (std::getline(in, item, ','))
            if (!item.empty()) out.push_back(static_cast<unsigned>(std::stoul(item)));
    }
    if (out.empty()) out = {11, 23, 37};
#ifdef __SANITIZE_ADDRESS__
    out.resize(1);
#endif
    return out;
}

int launchesPerSeed() {
    if (const char* n = std::getenv("BRISOLEN_CARELESS_LAUNCHES")) return std::max(1, std::atoi(n));
#ifdef __SANITIZE_ADDRESS__
    return 2;
#else
    return 3;
#endif
}

// What the record holds that may only grow, and what must be accounted for.
struct Snapshot {
    int visits = 0;
    int currency = 0;
    int flowers = 0;
    std::map<int, std::pair<int, int>> levels;  // level: best accuracy, best flow
    std::map<std::string, int> upgrades;
};

// Reads the record as the game would on its next launch: typed, every entry.
std::optional<Snapshot> load(const fs::path& file, std::string& why) {
    const std::string text = scripted::readText(file);
    static const UserGameDataVO registersTheRecordsClasses;
    (void)registersTheRecordsClasses;
    auto properties = platform::StoreCodec::decode(text);
    auto record = std::dynamic_pointer_cast<UserGameDataVO>(properties["dataVO"]);
    if (!record) {
        why = "the record does not load: " + text.substr(0, 400);
        return std::nullopt;
    }
    Snapshot s;
    s.visits = record->numVisits;
    s.currency = record->totalCurrency;
    s.flowers = static_cast<int>(record->inventory.size());
    for (const auto& entry : record->levelHistory)
        if (entry) s.levels[entry->level] = {entry->accuracy, entry->flow};
    for (const auto& u : record->upgrades)
        if (u) s.upgrades[u->upgradeType] = u->level;
    return s;
}

// The trades and stored results a run reported, in order.
struct Ledger {
    int flowersGained = 0;
    int flowersSold = 0;
    int coinsIn = 0;
    int coinsOut = 0;
    int purchases = 0;
    std::map<std::string, int> bought;  // levels bought of each kind
    int levelsStored = 0;
    // Each level's results as the results screen showed them: accuracy, flow.
    std::map<int, std::vector<std::pair<int, double>>> results;
    int resultsShown = 0;
};

Ledger ledgerOf(const std::string& out) {
    Ledger l;
    static const std::regex stored(R"(Results stored: level \d+ flowers (\d+))");
    static const std::regex sold(R"(Store: sold a flower for (-?\d+), currency)");
    static const std::regex bought(R"(Store: bought (\w+) level \d+ for (\d+), currency)");
    static const std::regex shown(R"(Results: level (\d+) accuracy (-?\d+) streak \d+ flow (-?[\d.]+))");
    std::istringstream lines(out);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, stored)) {
            l.flowersGained += std::stoi(m[1]);
            ++l.levelsStored;
        } else if (std::regex_search(line, m, sold)) {
            ++l.flowersSold;
            l.coinsIn += std::stoi(m[1]);
        } else if (std::regex_search(line, m, bought)) {
            l.coinsOut += std::stoi(m[2]);
            ++l.purchases;
            ++l.bought[m[1]];
        } else if (std::regex_search(line, m, shown)) {
            l.results[std::stoi(m[1])].emplace_back(std::stoi(m[2]), std::stod(m[3]));
            ++l.resultsShown;
        }
    }
    return l;
}

// What careless input may do.
struct Carelessness {
    bool trips = true;         // go to the background and back
    bool cornerButton = true;  // tap the bottom right corner's button (Start, Next, Play)
};

// A script of careless input for one launch from frame `from` to `frames`.
std::vector<scripted::Action> carelessScript(std::mt19937& rng, const scripted::Device& device, int frames,
                                             int from = 1, Carelessness may = {}) {
    const std::string name = device.name.empty() ? "desktop" : device.name;
    const auto store = testsupport::storePoints(name);
    std::vector<testsupport::StagePoint> buttons = {
        {device.width / 2, device.height / 2},  // "Start!" and the alerts' buttons
        store.sell,
    };
    if (may.cornerButton) buttons.push_back({device.width - 40, device.height - 25});  // Start, Next, Play
    for (const auto& p : store.upgrade) buttons.push_back(p);
    for (int level = 1; level <= GameModelConsts::NUM_LEVELS; ++level)
        buttons.push_back(testsupport::levelTilePoint(name, level));
    const std::vector<std::string> keys = {"a", "s", "d", "f",     "j",     "k",
                                           "l", "Q", "Z", "SPACE", "ENTER", "ESCAPE"};

    std::uniform_real_distribution<double> unit(0, 1);
    const auto anyOf = [&](const auto& list) -> const auto& {
        return list[static_cast<std::size_t>(unit(rng) * static_cast<double>(list.size())) % list.size()];
    };
    std::vector<scripted::Action> actions;
    for (int frame = from + static_cast<int>(unit(rng) * 20); frame < frames;
         frame += 1 + static_cast<int>(unit(rng) * 40)) {
        const double what = unit(rng);
        if (what < 0.45) {
            const auto& p = anyOf(buttons);
            scripted::tap(actions, frame, p.x, p.y);
        } else if (what < 0.65) {
            // Anywhere, or anywhere above the corner's button.
            const double height = may.cornerButton ? device.height : device.height - 60;
            scripted::tap(actions, frame, unit(rng) * device.width, unit(rng) * height);
        } else if (what < 0.95 || !may.trips) {
            actions.push_back({frame, "key " + anyOf(keys)});
        } else {
            // Away for up to two seconds, sometimes with a tap in between that must go nowhere.
            actions.push_back({frame, "deactivate"});
            if (unit(rng) < 0.5) scripted::tap(actions, frame + 2, device.width / 2, device.height / 2);
            actions.push_back({frame + 5 + static_cast<int>(unit(rng) * 115), "activate"});
        }
    }
    return actions;
}

// Coins and flowers in the record from the start, so that the first visit to
// the store has something to sell and enough to buy any first upgrade.
// And level 1's best already stored, so that a launch that plays it worse
// must keep the stored best.
constexpr int STARTING_CURRENCY = 2000;

void stockTheStore(const fs::path& dir, int bestAccuracy, int bestFlow) {
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    platform::LocalStore::forgetOpenStores();
    {
        DatabaseManager db;
        db.updateTogether([&] {
            db.updateUserCurrency(STARTING_CURRENCY);
            db.updateUserIntenvory(
                testsupport::inventoryOf({testsupport::FlowerRecord().accuracy(80).levels(1),
                                          testsupport::FlowerRecord().accuracy(90).levels(3),
                                          testsupport::FlowerRecord().petals(3).levels(5)}));
            auto history = db.getUserLevelHistory();
            for (const auto& entry : history)
                if (entry && entry->level == 1) {
                    entry->accuracy = bestAccuracy;
                    entry->flow = bestFlow;
                }
            db.updateUserLevelHistory(history);
        });
    }
    platform::LocalStore::forgetOpenStores();
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// The frames a script spends in the background, when nothing runs.
int framesAway(std::vector<scripted::Action> actions) {
    std::stable_sort(actions.begin(), actions.end(),
                     [](const scripted::Action& a, const scripted::Action& b) { return a.frame < b.frame; });
    int away = 0, since = -1;
    for (const auto& a : actions) {
        if (a.line == "deactivate" && since < 0) since = a.frame;
        if (a.line == "activate" && since >= 0) away += a.frame - std::exchange(since, -1);
    }
    return away;
}

// A careless shopper in the store from frame `from` to `to`: mostly taps on
// Sell and the four upgrade cards, the rest anywhere but the Play button, keys,
// and now and then a trip to the background, with or without a tap on the way.
std::vector<scripted::Action> shopperScript(std::mt19937& rng, const scripted::Device& device, int from,
                                            int to) {
    const auto store = testsupport::storePoints(device.name.empty() ? "desktop" : device.name);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<scripted::Action> actions;
    for (int frame = from; frame < to; frame += 4 + static_cast<int>(unit(rng) * 20)) {
        const double what = unit(rng);
        if (what < 0.4) {
            scripted::tap(actions, frame, store.sell.x, store.sell.y);
        } else if (what < 0.75) {
            const auto& card = store.upgrade[static_cast<std::size_t>(unit(rng) * 4) % 4];
            scripted::tap(actions, frame, card.x, card.y);
        } else if (what < 0.88) {
            // Anywhere above the Play button's corner.
            scripted::tap(actions, frame, unit(rng) * device.width, unit(rng) * (device.height - 60));
        } else if (what < 0.97) {
            actions.push_back({frame, unit(rng) < 0.5 ? "key ENTER" : "key SPACE"});
        } else {
            actions.push_back({frame, "deactivate"});
            if (unit(rng) < 0.5) scripted::tap(actions, frame + 1, store.sell.x, store.sell.y);
            actions.push_back({frame + 3 + static_cast<int>(unit(rng) * 30), "activate"});
        }
    }
    return actions;
}

TEST(CarelessPlayer, NothingCrashesOrIsLostWhateverIsPressedWhenever) {
    const auto device = scripted::PHONE_480;
    const int launches = launchesPerSeed();
    // Level 1 played perfectly, or worse than the best the record starts with.
    const auto perfectPlay = scripted::schedule(1, scripted::perfect);
    const auto worsePlay = scripted::schedule(1, scripted::missesAndWrongKeys);
    const int bestAccuracy = (perfectPlay.expected.accuracy + worsePlay.expected.accuracy) / 2;
    const int bestFlow = static_cast<int>((perfectPlay.expected.flow + worsePlay.expected.flow) / 2);
    ASSERT_LT(worsePlay.expected.accuracy, bestAccuracy);
    ASSERT_LT(worsePlay.expected.flow, bestFlow);
    struct {
        int launches = 0, levelsStored = 0, flowersSold = 0, purchases = 0, worseThanBest = 0;
    } totals;
    for (const unsigned seed : seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const auto dir = scripted::freshDir("careless");
        ASSERT_FALSE(dir.empty());
        scripted::seedRecord(dir, 2);
        stockTheStore(dir, bestAccuracy, bestFlow);
        const fs::path file = dir / "brisolen" / "userGameDataVO.json";
        std::string why;
        auto before = load(file, why);
        ASSERT_TRUE(before) << why;
        for (int launch = 0; launch < launches; ++launch) {
            SCOPED_TRACE("launch " + std::to_string(launch));
            // Every other launch goes into level 1 and plays it, with careless keys and taps on
            // top, so that the results and the store are met; the others wander from the first
            // frame. The window is closed at the end, or at a random moment before.
            std::vector<scripted::Action> actions;
            int frames = 0;
            if (launch % 2 == 0) {
                // From the first, every other level-1 launch plays worse than the stored best.
                const scripted::Schedule& levelOne = launch % 4 == 0 ? worsePlay : perfectPlay;
                scripted::Route route;
                const int first = scripted::firstPlayFrame(route);
                actions = scripted::enterLevel(device, 1, route);
                auto answers = scripted::answer(scripted::PHONE_480_KEYS, levelOne, first);
                actions.insert(actions.end(), answers.begin(), answers.end());
                // Careless keys and taps from the "Start!" alert on; trips away
                // only once the tutorial, which waits for its letters, is over,
                // and from just before the level's end until the store is open
                // neither trips nor taps on the corner's button: a trip would
                // swallow the one Next, and a second Next would be the store's
                // Play. The game stands still while away, so the level ends that
                // much later.
                int tutorialOver = first;
                for (const auto& press : levelOne.presses)
                    if (press.tutorial) tutorialOver = std::max(tutorialOver, first + press.frame + 30);
                const int calm = first + levelOne.endFrame - 150;
                auto early = carelessScript(rng, device, tutorialOver, route.gameStart, {false, true});
                auto middle = carelessScript(rng, device, calm, tutorialOver);
                const int results = first + levelOne.endFrame + framesAway(middle);
                // Next once the results are in, careless shopping once the
                // store's fade-in is over, then Play, tapped again in case a
                // careless tap swallowed it.
                const int next = results + 150;
                const int play = results + 650;
                scripted::tapBottomRightButton(actions, next, device);
                auto shopping = shopperScript(rng, device, results + 260, play - 20);
                for (int i = 0; i < 3; ++i) scripted::tapBottomRightButton(actions, play + 50 * i, device);
                for (auto* part : {&early, &middle, &shopping})
                    actions.insert(actions.end(), part->begin(), part->end());
                // Every fourth launch from the first reaches the store and often leaves it;
                // the others now and then end in the middle of the level.
                frames = launch % 4 == 0
                             ? std::uniform_int_distribution<int>(results + 400, results + 1000)(rng)
                             : std::uniform_int_distribution<int>(first + 800, results + 1000)(rng);
                for (auto noise : {carelessScript(rng, device, results + 260, calm, {false, false}),
                                   carelessScript(rng, device, frames, play + 10)})
                    actions.insert(actions.end(), noise.begin(), noise.end());
            } else {
                frames = std::uniform_int_distribution<int>(300, 1500)(rng);
                actions = carelessScript(rng, device, frames);
            }
            // Nothing after the launch's end: the run would go on for it.
            std::erase_if(actions, [&](const scripted::Action& a) { return a.frame >= frames; });
            const bool quits = std::uniform_real_distribution<double>(0, 1)(rng) < 0.6;
            if (quits) actions.push_back({frames, "quit"});
            const auto run = scripted::runBinary(device, actions, dir, frames + (quits ? 10 : 0));
            ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 2000);
            EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err.substr(0, 2000);
            auto after = load(file, why);
            ASSERT_TRUE(after) << why;
            const Ledger l = ledgerOf(run.out);

            EXPECT_GT(after->visits, before->visits) << "a launch counts as a visit";
            for (const auto& [level, best] : before->levels) {
                ASSERT_TRUE(after->levels.count(level)) << "level " << level << " was lost";
                EXPECT_GE(after->levels[level].first, best.first) << "level " << level << " accuracy";
                EXPECT_GE(after->levels[level].second, best.second) << "level " << level << " flow";
            }
            // A level played to its results keeps the better of its stored best and the play
            // (when every stored result was also shown, so that the play is known).
            int worseThanBest = 0;
            if (l.resultsShown == l.levelsStored)
                for (const auto& [level, played] : l.results) {
                    auto best = before->levels.count(level) ? before->levels.at(level) : std::pair{0, 0};
                    for (const auto& [accuracy, flow] : played) {
                        if (accuracy < best.first || flow < best.second) ++worseThanBest;
                        best = {std::max(best.first, accuracy),
                                std::max(best.second, static_cast<int>(flow))};
                    }
                    EXPECT_EQ(after->levels[level], best) << "level " << level << " best accuracy and flow";
                }
            for (const auto& [kind, level] : before->upgrades)
                EXPECT_GE(after->upgrades[kind], level) << kind;
            // A kind never bought counts as level 1.
            for (const auto& [kind, count] : l.bought) {
                const int was = before->upgrades.count(kind) ? before->upgrades.at(kind) : 1;
                EXPECT_EQ(after->upgrades[kind], was + count) << kind << " levels bought and stored differ";
            }
            EXPECT_EQ(after->currency, before->currency + l.coinsIn - l.coinsOut)
                << "coins came or went outside a sale or a purchase\n"
                << run.out;
            EXPECT_EQ(after->flowers, before->flowers + l.flowersGained - l.flowersSold)
                << "flowers came or went outside results or a sale\n"
                << run.out;
            std::cout << "careless seed " << seed << " launch " << launch << ": " << frames << " frames"
                      << (quits ? " then quit" : "") << ", " << actions.size() << " actions, levels stored "
                      << l.levelsStored << ", flowers +" << l.flowersGained << " -" << l.flowersSold
                      << ", coins +" << l.coinsIn << " -" << l.coinsOut << ", upgrades bought " << l.purchases
                      << ", played " << l.resultsShown << " (" << worseThanBest << " below the best)"
                      << ", visits " << after->visits << ", open levels " << after->levels.size()
                      << ", currency " << after->currency << "\n";
            if (HasFailure()) {
                std::cout << "careless run kept in " << dir << "\n";
                return;
            }
            before = after;
            totals.launches += 1;
            totals.levelsStored += l.levelsStored;
            totals.flowersSold += l.flowersSold;
            totals.purchases += l.purchases;
            totals.worseThanBest += worseThanBest;
        }
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::cout << "careless totals: " << totals.launches << " launches, " << totals.levelsStored
              << " levels stored (" << totals.worseThanBest << " below the stored best), "
              << totals.flowersSold << " flowers sold, " << totals.purchases << " upgrades bought\n";
    // The store's trades are part of what is proven: the stocked record and the
    // shopper's taps must make some.
    EXPECT_GT(totals.flowersSold, 0) << "no careless launch sold a flower";
    EXPECT_GT(totals.purchases, 0) << "no careless launch bought an upgrade";
    EXPECT_GT(totals.worseThanBest, 0) << "no launch played worse than the stored best: that check never bit";
}

}  // namespace

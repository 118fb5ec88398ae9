// Player record with 500 inventory flowers: how long a write (encode + atomic
// file replace with fsync) and a load (read + decode into typed objects) take.
// Targets: write under 5 ms, load under 10 ms.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchOptions.h"
#include "database/DatabaseManager.h"
#include "game/model/noteTypeActions/GrowVO.h"
#include "game/model/noteTypeActions/MoonVO.h"
#include "game/model/noteTypeActions/RainVO.h"
#include "game/model/noteTypeActions/SunVO.h"
#include "platform/storage/LocalStore.h"
#include "platform/storage/StoreCodec.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fractional milliseconds from a monotonic clock, so a change of the system time cannot distort a
// sample.
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Two flowers per level share one lifecycle of a dozen records, as in play.
std::vector<InventoryVOPtr> makeInventory(int flowers, int actionsPerLevel) {
    std::vector<InventoryVOPtr> inventory;
    std::vector<NoteActionVOPtr> lifecycle;
    for (int i = 0; i < flowers; ++i) {
        // An even index starts a new lifecycle and the odd one after it reuses the same action
        // objects. 500 flowers with 12 actions thus make 250 lifecycles and 3000 records, each
        // referred to twice; with 0 actions the lists stay empty.
        if (i % 2 == 0) {
            lifecycle.clear();
            for (int k = 0; k < actionsPerLevel; ++k) {
                NoteActionVOPtr action;
                // Cycles through four types, so 12 actions hold three of each and the codec meets
                // a mixture of classes.
                switch (k % 4) {
                    case 0:
                        action = std::make_shared<GrowVO>();
                        break;
                    case 1: {
                        // Kept under its own type until its extra fields are filled, then handed
                        // over as the common action pointer.
                        auto sun = std::make_shared<SunVO>();
                        sun->colorsArray = {0xEEBF1B, 0xCDA768};
                        sun->pexParticleClass = sun->pngParticleClass = "sunSparks";
                        sun->pexParticleClass2 = sun->pngParticleClass2 = "ringBlast";
                        action = sun;
                        break;
                    }
                    case 2:
                        action = std::make_shared<RainVO>();
                        break;
                    default:
                        action = std::make_shared<MoonVO>();
                        break;
                }
                action->type = "action";
                lifecycle.push_back(action);
            }
        }
        auto flower = std::make_shared<FlowerVO>();
        flower->numPetals = 3 + i % 6;
        flower->receptacleVO = std::make_shared<ReceptacleVO>();
        flower->petalVO = std::make_shared<PetalVO>();
        // The thickness differs for every flower, as does the speed below, which runs from -0.75
        // to 0.747 over 500 flowers. Petal counts only cycle from 3 to 8.
        flower->petalVO->lineThickness = 1.2345678 + i;
        flower->petalVO->blendMode = "hardlight";
        flower->speedMultiplier = -0.75 + i * 0.003;
        flower->lifecycle = lifecycle;
        auto entry = std::make_shared<InventoryVO>();
        entry->flowerData = flower;
        inventory.push_back(entry);
    }
    return inventory;
}

void measure(const char* label, int actionsPerLevel) {
    DatabaseManager db;
    // Stores the inventory first: the file size, the encoding input and the loads below all depend
    // on this record.
    db.updateUserIntenvory(makeInventory(500, actionsPerLevel));
    const auto path = platform::LocalStore::open("userGameDataVO")->path();
    std::printf("500 flowers, %s: %.1f KiB\n", label,
                static_cast<double>(std::filesystem::file_size(path)) / 1024.0);

    const int runs = 30;
    std::vector<double> encode, write, load;
    // Fetched once outside the timers, so the encode figure holds no lookup or file work.
    platform::StoreProperties properties{
        {"dataVO", platform::LocalStore::open("userGameDataVO")->get("dataVO")}};
    for (int i = 0; i < runs; ++i) {
        auto t = Clock::now();
        auto bytes = platform::StoreCodec::encode(properties);
        encode.push_back(msSince(t));

        t = Clock::now();
        // A new currency value on each run makes a small change to a record that still carries the
        // 500 flowers.
        db.updateUserCurrency(i);
        write.push_back(msSince(t));

        // Dropped before the clock starts, so that the manager built next has to load the record
        // instead of finding its store still open.
        platform::LocalStore::forgetOpenStores();
        t = Clock::now();
        DatabaseManager reread;
        load.push_back(msSince(t));
        // Checked after the sample is taken. A load that lost flowers would make the timing
        // meaningless, so the bench stops at once.
        if (reread.getUserInventory().size() != 500) std::abort();
    }
    platform::LocalStore::forgetOpenStores();
    // Medians keep a few slow disk syncs from dominating 30 runs. A ratio below 1 meets the
    // target: a 2.5 ms write gives 0.50.
    const double w = median(write), l = median(load);
    std::printf("  encode only   median %.2f ms\n", median(encode));
    std::printf("  write (sync)  median %.2f ms  target 5 ms   ratio %.2f\n", w, w / 5.0);
    std::printf("  load          median %.2f ms  target 10 ms  ratio %.2f\n", l, l / 10.0);
}

}  // namespace

int main() {
    // mkdtemp needs the six trailing X's and rewrites them in place, so afterwards this string is
    // the directory's real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "brisolen-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    // Set before the first store is opened, to point user data at the temporary directory.
    setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    // Run without actions first, so the second call shows what the shared lifecycles add in size
    // and time.
    measure("no lifecycle records", 0);
    measure("12 lifecycle records per level (two flowers share them)", 12);
    std::filesystem::remove_all(pattern);
    return 0;
}

/*
 * Looks prices up in a fixed table with one row per kind and one column per current level.
 */
#include "store/model/UpgradeItemCostLookup.h"

#include <array>

#include "store/model/StoreModelConsts.h"
#include "store/model/UpgradeItemType.h"

namespace {

struct Row {
    const char* kind;
    std::array<int, StoreModelConsts::UPGRADE_LIMIT> prices;
};

constexpr std::array<Row, 4> PRICES{{
    {UpgradeItemType::SEED, {100, 300, 800, 1500, 3500}},
    {UpgradeItemType::SUN, {200, 800, 2000, 5000, 15000}},
    {UpgradeItemType::RAIN, {500, 1500, 5000, 12500, 30000}},
    {UpgradeItemType::MOON, {1500, 5000, 15000, 50000, 200000}},
}};

}  // namespace

int UpgradeItemCostLookup::getCost(const std::string& item, int level) {
    // The range check protects the index below. Levels start at 1 and columns at 0: Rain at level
    // 3 reads index 2, which is 5000.
    if (level < 1 || level > StoreModelConsts::UPGRADE_LIMIT) return 0;
    for (const Row& row : PRICES)
        if (item == row.kind) return row.prices[static_cast<std::size_t>(level - 1)];
    return 0;
}

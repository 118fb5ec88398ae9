#pragma once

#include <string>

// What each upgrade level costs. The price quoted while a kind is at level L is
// the price of going from L to L + 1; the level-5 column is looked up for a
// maxed card but never paid.
class UpgradeItemCostLookup {
public:
    // 0 for a kind other than the four and for a level outside 1 to 5.
    static int getCost(const std::string& item, int level);
};

#pragma once

// The upgrade kinds, in the store's order of cards. Stored upgrade entries carry
// exactly these strings; lookups compare them case-sensitively.
class UpgradeItemType {
public:
    static constexpr const char* SEED = "Seed";
    static constexpr const char* SUN = "Sun";
    static constexpr const char* RAIN = "Rain";
    static constexpr const char* MOON = "Moon";
};

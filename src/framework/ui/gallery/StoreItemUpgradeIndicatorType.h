#pragma once

// How an upgrade card shows its level.
class StoreItemUpgradeIndicatorType {
public:
    static constexpr const char* LABEL = "label";
    static constexpr const char* METER = "meter";
};

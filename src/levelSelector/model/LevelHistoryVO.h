#pragma once

#include <memory>

#include "platform/storage/Storable.h"

// One opened level in the player record.
class LevelHistoryVO : public platform::Storable {
public:
    static constexpr const char* CLASS_NAME = "com.quorvale.levelSelector.model::LevelHistoryVO";
    void persist(platform::StoredFields& fields) override;

    int level = 0;     // 1 to 8
    int accuracy = 0;  // best percentage reached
    int flow = 0;      // best flow score reached
    bool isLocked = true;
    bool visited = false;
};

using LevelHistoryVOPtr = std::shared_ptr<LevelHistoryVO>;

#pragma once

#include <any>
#include <memory>
#include <string>

#include "framework/core/OrvaneVO.h"
#include "platform/storage/Storable.h"

// What a judged note did. Sent in play (type "action") and appended to the
// lifecycle of every flower of the level, so also stored with the flowers.
class NoteActionVO : public OrvaneVO, public platform::Storable {
public:
    static constexpr const char* CLASS_NAME = "com.quorvale.game.model.noteTypeActions::NoteActionVO";
    NoteActionVO();
    void persist(platform::StoredFields& fields) override;

    std::string noteType;  // "seed", "grow", "sun", "rain", "moon" or "storm"
    double flowerBendAmount = 0.1;
    double flowerTweenTime = 0.25;
    // A free slot that nothing fills; it is not stored.
    std::any data;
};

using NoteActionVOPtr = std::shared_ptr<NoteActionVO>;

/*
 * Declares the seed's action record, which extends the base with a shared flower pointer that is
 * stored along with it.
 */
#pragma once

#include <memory>

#include "game/model/gardenModel/FlowerVO.h"
#include "game/model/noteTypeActions/NoteActionVO.h"

class SeedVO : public NoteActionVO {
public:
    static constexpr const char* CLASS_NAME = "com.quorvale.game.model.noteTypeActions::SeedVO";
    void persist(platform::StoredFields& fields) override;

    std::shared_ptr<FlowerVO> flowerVO;  // a slot nothing fills
};

/*
 * Declares an action record that adds no fields to its base.
 */
#pragma once

#include "game/model/noteTypeActions/NoteActionVO.h"

class GrowVO : public NoteActionVO {
public:
    static constexpr const char* CLASS_NAME = "com.quorvale.game.model.noteTypeActions::GrowVO";
    GrowVO();
};

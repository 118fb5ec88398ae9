#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/OrvaneSprite.h"
#include "game/model/noteTypeActions/NoteActionVO.h"
#include "game/view/animatedElements/environment/iNoteTypeActionable.h"

// The weather layer: one effect per weather record of the level, played on a
// caught weather note.
class EnvironmentManger : public OrvaneSprite {
public:
    EnvironmentManger() = default;

    // Builds an effect for each "sun", "rain", "moon" and "storm" record, in
    // order, each above the one before; other types are skipped. A later record
    // of a type already built takes its map entry, the earlier effect stays on
    // screen unplayed.
    void initEnvironments(const std::vector<std::shared_ptr<NoteActionVO>>& records);
    // Plays the effect of the record's note type. A type with no effect built
    // plays nothing, with the line "Note type not found in dictionary: <type>".
    void animateEnvironment(const NoteActionVO& record);

    // Null when no effect of that type was built.
    iNoteTypeActionable* effect(const std::string& noteType) const;

    // Disposes the effects (and their particle systems) and forgets them.
    void dispose() override;

private:
    std::map<std::string, iNoteTypeActionable*> _effects;
};

/*
 * Looks up the note types for a mode. Modes 0 to 5 each give a sequence of seeds followed by a
 * duration mix, built by the two helpers.
 */
#include "game/model/scoreParser/NoteTypeCollectionLookup.h"

#include <string>
#include <utility>

#include "game/model/levelData/NoteType.h"
#include "game/model/scoreParser/CompletionType.h"

namespace {
NoteTypeCollectionVO sequence(int seeds) {
    NoteTypeCollectionVO vo;
    vo.completionType = CompletionType::SEQUENCE;
    // The number of seeds is expressed by repeated entries with percentage 0, so sequence(2) holds
    // two equal ones.
    for (int i = 0; i < seeds; ++i) vo.noteTypes.push_back({NoteType::SEED, 0});
    return vo;
}

NoteTypeCollectionVO duration(std::vector<std::pair<const char*, int>> entries) {
    NoteTypeCollectionVO vo;
    vo.completionType = CompletionType::DURATION;
    // The percentages are copied unchecked; the tables below keep each mix at 100, as in mode 2
    // with 3 + 4 + 93.
    for (auto& [type, percentage] : entries) vo.noteTypes.push_back({type, percentage});
    return vo;
}
}  // namespace

std::optional<std::vector<NoteTypeCollectionVO>> NoteTypeCollectionLookup::getNoteTypeCollection(
    int mode) const {
    switch (mode) {
        case 0:
            return std::vector{sequence(1), duration({{NoteType::GROW, 100}})};
        case 1:
            return std::vector{sequence(2), duration({{NoteType::SUN, 10}, {NoteType::GROW, 90}})};
        case 2:
            return std::vector{sequence(2),
                               duration({{NoteType::SUN, 3}, {NoteType::RAIN, 4}, {NoteType::GROW, 93}})};
        case 3:
            return std::vector{sequence(2), duration({{NoteType::MOON, 5}, {NoteType::GROW, 95}})};
        case 4:
            return std::vector{sequence(2),
                               duration({{NoteType::RAIN, 2}, {NoteType::MOON, 3}, {NoteType::GROW, 95}})};
        case 5:
            return std::vector{sequence(2), duration({{NoteType::RAIN, 5}, {NoteType::GROW, 95}})};
        default:
            // An unknown mode gives no value instead of an empty list, so callers must test the
            // result before using it.
            return std::nullopt;
    }
}

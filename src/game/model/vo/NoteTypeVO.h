#pragma once

#include <string>
#include <vector>

// One entry of a note-type collection; the percentage is read only by
// "Duration" collections.
class NoteTypeVO {
public:
    std::string noteType;
    int distributionPercentage = 0;
};

class NoteTypeCollectionVO {
public:
    std::string completionType;
    std::vector<NoteTypeVO> noteTypes;
};

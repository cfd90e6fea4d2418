#pragma once

#include <vector>

/** Everything one undo step of the pattern builder restores. */
struct PatternSnapshot
{
    std::vector<int> steps;
    std::vector<int> entryNotes;
    int rootNote = -1;
    bool entryNotesValid = false;
};

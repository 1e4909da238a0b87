#pragma once

#include <string>

namespace app {

// The saved game as the next start would load it from disk: the stored record, or its last good copy when the
// stored one does not read. What memory holds but no save has written yet is not in it.
struct SavedGame {
    bool stored = false;  // false: nothing saved yet (a start would begin a new game)
    std::string json;     // the record as one line of JSON, when it loads
    std::string error;    // why a stored record does not load
    bool loads() const { return error.empty(); }
};

SavedGame ReadSavedGame();

}  // namespace app

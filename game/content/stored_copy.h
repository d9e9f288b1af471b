#pragma once
// Where the data folder is kept in storage that other copies of the game share and exchange
// with now and then (the browser's IndexedDB, shared by the tabs of one site), the page finds,
// while it holds the storage's lock, the save files that another copy stored since this one
// last exchanged with the storage. MergeStoredCopy folds such a file into this copy's file and
// live records by the rules of a save's merge (JsonSaveUtils::MergeAndSaveJson): bests as the
// best of both, unlocks and the tutorial's pass as the union, counts as this copy's plus the
// other's increments since `ancestor` (the file as this copy last exchanged it; empty: none),
// skin choice and settings by the other copy's change. Main thread only.

#include <string>
#include <string_view>

namespace spinhole {

// False when `name` is not a merged save file or `theirs` is not a good one (nothing changes).
bool MergeStoredCopy(std::string_view name, const std::string& theirs, const std::string& ancestor);

}  // namespace spinhole

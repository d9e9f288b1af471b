#pragma once
// The game's folder among the user's data folders (eng::DefaultDataDir): saves, settings,
// replays and logs live in ~/.local/share/spinhole. Renaming it would lose them.

#include <string_view>

namespace spinhole {

inline constexpr std::string_view kDataFolderName = "spinhole";

}  // namespace spinhole

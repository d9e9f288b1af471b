#pragma once
// Prepares a data folder in which the tutorial has already been passed, for simulated runs
// that are about something else: in a fresh folder every first run starts with the
// tutorial's pauses.

#include <filesystem>
#include <fstream>
#include <string>

namespace spinhole::sim {

inline void WritePassedTutorial(const std::string& dataDir) {
    std::filesystem::create_directories(dataDir);
    std::ofstream(std::filesystem::path(dataDir) / "GuideSaveData.json") << R"({"isPass":true})";
}

}  // namespace spinhole::sim

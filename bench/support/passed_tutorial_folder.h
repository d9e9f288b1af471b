#pragma once
// A data folder, removed at the end, in which the tutorial has been passed: the benches
// measure play, not the tutorial's pauses or its help to a first run.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace bench {

struct PassedTutorialFolder {
    std::filesystem::path path;
    explicit PassedTutorialFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
        std::ofstream(path / "GuideSaveData.json") << R"({"isPass":true})";
    }
    ~PassedTutorialFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    PassedTutorialFolder(const PassedTutorialFolder&) = delete;
    PassedTutorialFolder& operator=(const PassedTutorialFolder&) = delete;
};

}  // namespace bench
